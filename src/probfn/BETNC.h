#pragma once

#include <cstdint>

// Noncentral beta distribution function (Poisson mean ALAMBDA / 2).
void BETNC(const double& X, const double& A, const double& B,
           const double& ALAMBDA, double& PROB, std::int32_t& IFAULT);
