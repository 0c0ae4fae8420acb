#pragma once

#include <cstdint>

// The value RSQ (start value in, result out) at which F(RSQ; RHO2) = TARGET.
// METHOD 1: FRLEE, otherwise LEE70.
void ROOTX(const double& RHO2, const std::int32_t& N, const std::int32_t& NVAR,
           double& RSQ, const double& TARGET, std::int32_t& IFAULT,
           const std::int32_t& METHOD, const std::int32_t& IPRINT);
