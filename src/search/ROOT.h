#pragma once

#include <cstdint>

// The population value RHO2 (searched in place) at which
// F(RSQ; RHO2) = TARGET.  METHOD 1: FRLEE, otherwise LEE70.
void ROOT(double& RHO2, const std::int32_t& N, const std::int32_t& NVAR,
          const double& RSQ, const double& TARGET, std::int32_t& IFAULT,
          const std::int32_t& METHOD, const std::int32_t& IPRINT);
