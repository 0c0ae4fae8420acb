#pragma once

#include <cstdint>

// P(RSQUARE <= RSQ) by the three-cumulant noncentral-F approximation.
double LEE70(const double& RSQ, const double& RHO2, const std::int32_t& N,
             const std::int32_t& NVAR, std::int32_t& IFAULT);
