#pragma once

#include <cstdint>

// The percentage point RQUANT of RSQUARE: the value at which its
// distribution function, for N cases, NVAR variables and population value
// RHO2, equals TARGET.  A closed-form start refined by the critical-value
// search, fast and then, for IACC = 1, with high accuracy; IFAULT is the
// status of the last search.
void RPOINT(const std::int32_t& N, const std::int32_t& NVAR, const double& RHO2,
            const double& TARGET, const std::int32_t& IACC, double& RQUANT,
            std::int32_t& IFAULT);

// The closed-form start alone, with Z the standard normal quantile of the
// target probability (see RPOINT.cpp).
double RPOINT_START(const std::int32_t& N, const std::int32_t& NVAR,
                    const double& RHO2, const double& Z);
