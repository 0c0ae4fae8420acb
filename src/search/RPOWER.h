#pragma once

#include <cstdint>

// Power of the level-ALPHA test of RHO2 = 0 at population value RHO2.
void RPOWER(const std::int32_t& N, const std::int32_t& NVAR,
            const double& ALPHA, const double& RHO2, double& POWER,
            const std::int32_t& METHOD, std::int32_t& IFAULT);
