#pragma once

#include <cstdint>

// Regularized incomplete beta ratio I_X(A, B); IFAULT = 1 (and no value) for
// X outside [0, 1].
double BETAI2(const double& X, const double& A, const double& B,
              std::int32_t& IFAULT);

// Its continued fraction, without the front factor.
double BETCF(const double& A, const double& B, const double& X);

// Two fractions at once, value[k] = BETCF(A[k], B[k], X[k]) to the bit, in
// about the time of one.
void BETCF_pair(const double (&A)[2], const double (&B)[2], const double (&X)[2],
                double (&value)[2]);

// An upper bound of BETCF(A, B, X) > 0, found without running it, for
// A > 0, X >= 0, B at least the pass limit and a first denominator
// 1 - X (A + B) / (A + 1) of at least 1e-9 (the argument is in BETAI2.cpp);
// +infinity elsewhere.
double BETCF_bound(const double& A, const double& B, const double& X);
