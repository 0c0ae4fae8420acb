#pragma once

#include <cstdint>

// Noncentral F distribution function (Poisson mean ALAMBDA / 2).  Note the
// order of the last two arguments, the reverse of BETNC's.
void FNONC(const double& F, const double& DF1, const double& DF2,
           const double& ALAMBDA, std::int32_t& IFAULT, double& PROB);
