#pragma once

#include <cstdint>

// P(RSQUARE <= RSQ) by the series of incomplete beta ratios; progress dots
// on the console when IPRINT = 1.
double FRLEE(const double& RSQ, const double& RHO2, const std::int32_t& N,
             const std::int32_t& NVAR, std::int32_t& IFAULT,
             const std::int32_t& IPRINT);

// log10 of the J-th coefficient of 2F1(HA, HA; HC; HZ), by recurrence over
// consecutive calls J = 0, 1, 2, ...
void PROC(double& TLOG, const double& HA, const double& HC, const double& HZ,
          const std::int32_t& J, std::int32_t& IFAULT, double& HAJ,
          double& HCJ);
