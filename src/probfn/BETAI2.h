#pragma once

#include <cstdint>

// Regularized incomplete beta ratio I_X(A, B); IFAULT = 1 (and no value) for
// X outside [0, 1].
double BETAI2(const double& X, const double& A, const double& B,
              std::int32_t& IFAULT);

// Its front factor x^a (1 - x)^b / B(a, b), formed in logarithms; 0 at
// X = 0 and X = 1.
double BETAFRONT(const double& X, const double& A, const double& B);

// Its continued fraction, without the front factor.
double BETCF(const double& A, const double& B, const double& X);

// Two fractions at once, value[k] = BETCF(A[k], B[k], X[k]) to the bit, in
// about the time of one.
void BETCF_pair(const double (&A)[2], const double (&B)[2], const double (&X)[2],
                double (&value)[2]);

// Four at once, in about the time of two, on processors with AVX; false
// (and no value) on others.
bool BETCF_quad(const double (&A)[4], const double (&B)[4], const double (&X)[4], double (&value)[4]);

// True when BETCF(A, B, X) * T / S, as computed, is sure to be at most
// 2^-55, shown without running the fraction (the argument is in BETAI2.cpp):
// for A > 0, X >= 0, T >= 0, S > 0 and a first denominator
// q1 = 1 - X (A + B) / (A + 1) of at least 2e-9, when
// T 1.05 (A + 1) <= 2^-55 S ((A + 1) - X (A + B)) and B is at least the
// number of passes the fraction can take (50 for q1 >= 0.1, 160 for
// q1 >= 0.01, else the pass limit 10000).
// The same for every second shape in [B_low, B_high] and every front
// factor in [0, T] at once: as computed, d = (A + 1) - X (A + B) does not
// rise with B (every rounding keeps the order), so neither does the
// number of passes required fall, and the left side of the test does not
// fall with T; the test at B_high, with the passes held against B_low, is
// the test at every B and every smaller T.
inline bool BETCF_negligible_over(const double& A, const double& B_low, const double& B_high,
                                  const double& X, const double& T, const double& S) {
  constexpr double kLeastFirstDenominator = 2e-9;
  constexpr double kBoundFactor = 1.05;
  constexpr double kNegligible = 0x1p-55;
  const double a1 = A + 1.0;
  const double d = a1 - X * (A + B_high);
  if (!(A > 0.0 && X >= 0.0 && S > 0.0 && T >= 0.0 && d >= kLeastFirstDenominator * a1)) return false;
  const double passes = d >= 0.1000001 * a1 ? 50.0 : d >= 0.0100001 * a1 ? 160.0 : 10000.0;
  return B_low >= passes && B_low <= B_high && T * kBoundFactor * a1 <= kNegligible * S * d;
}

inline bool BETCF_negligible(const double& A, const double& B, const double& X, const double& T,
                             const double& S) {
  return BETCF_negligible_over(A, B, B, X, T, S);
}
