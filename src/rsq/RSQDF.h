#pragma once

#include <cstdint>

// The method and progress flags of every routine that evaluates the
// distribution function of RSQUARE (METHOD, IACC, IPRINT).
constexpr std::int32_t kSeriesMethod = 1;   // FRLEE; any other value: LEE70
constexpr std::int32_t kFastMethod = 0;
constexpr std::int32_t kShowProgress = 1;   // any other value: silent
constexpr std::int32_t kSilent = 0;

// P(RSQUARE <= RSQ) by the method that METHOD selects: the series FRLEE
// (with its progress dots when IPRINT = 1) for METHOD = 1, the fast
// approximation LEE70 otherwise.  The one place where the choice is made.
double RSQDF(const double& RSQ, const double& RHO2, const std::int32_t& N,
             const std::int32_t& NVAR, std::int32_t& IFAULT,
             const std::int32_t& METHOD, const std::int32_t& IPRINT);
