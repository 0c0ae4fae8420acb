#pragma once

#include <cstdint>

// Regularized incomplete beta ratio I_X(A, B); IFAULT = 1 (and no value) for
// X outside [0, 1].
double BETAI2(const double& X, const double& A, const double& B,
              std::int32_t& IFAULT);

// Its continued fraction, without the front factor.
double BETCF(const double& A, const double& B, const double& X);
