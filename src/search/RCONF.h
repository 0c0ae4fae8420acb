#pragma once

#include <cstdint>

// Confidence interval [RLOW, RHIGH] and lower bound RBOUND for RHO2, and the
// probability level PLEVEL of RSQ under RHO2 = 0.
void RCONF(const std::int32_t& NVAR, const double& RSQ, const std::int32_t& N,
           const double& CONF, double& RLOW, double& RHIGH, double& RBOUND,
           std::int32_t& IFLOW, std::int32_t& IFHIGH, std::int32_t& IFBOUND,
           const std::int32_t& IACC, double& PLEVEL);
