#pragma once

#include <cstdint>
#include <functional>

// A power routine with the arguments of RPOWER: the power POWER of the
// level-ALPHA test for N cases, and its fault flag.
using PowerRoutine = std::function<void(const std::int32_t& N, const std::int32_t& NVAR,
                                        const double& ALPHA, const double& RHO2,
                                        double& POWER, const std::int32_t& METHOD,
                                        std::int32_t& IFAULT)>;

// The smallest sample size NHIGH whose power exceeds POWTGT, bracketed by
// NLOW, the largest size tried whose power does not; POWLOW and POWHIGH are
// their powers, IFAULT the status of the last power evaluation (or 1 when
// no sample size of at most 150000 cases reaches POWTGT).  POWERFN is RPOWER
// in a run of the program.
void NSIZE(const std::int32_t& NVAR, const double& RHO2, const double& ALPHA,
           const double& POWTGT, const std::int32_t& IACC, std::int32_t& NLOW,
           std::int32_t& NHIGH, double& POWLOW, double& POWHIGH,
           std::int32_t& IFAULT, const PowerRoutine& POWERFN);
