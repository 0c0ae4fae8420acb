#pragma once

#include <cstdint>

// Incomplete beta ratios I_X(A, B) for the terms of a series: one point X
// and one second shape B, the first shape A changing from term to term.
// Each value is bit for bit BETAI2(X, A, B, IFAULT) with IFAULT = 0.
class BetaSeries {
 public:
  // The domain where no call inside the ratio but the exponential can end
  // the run, and the exponential only where it does in BETAI2: X in [0, 1]
  // and B > 0, with A > 0 in every call of ratio().
  static bool usable(const double& X, const double& B) { return X >= 0.0 && X <= 1.0 && B > 0.0; }

  // Requires usable(X, B).
  BetaSeries(const double& X, const double& B);

  // I_X(A, B) given ln Gamma(A + B) and ln Gamma(A); A > 0.  `next` is the
  // first shape of the next term (its continued fraction may be worked out
  // alongside this one's and kept for it).
  double ratio(const double& A, const double& lgamma_ab, const double& lgamma_a, const double& next);
  // The same, working out both log-gamma values.
  double ratio(const double& A, const double& next);

  // True when ratio() is sure to give exactly 1 for every first shape A in
  // [A_first, A_last] (lever "skip"; the argument is in BETAI2_series.cpp).
  // False says nothing.
  bool ones_between(const double& A_first, const double& A_last) const;

  // For the terms j = 0, 1, ... of a series with first shapes a + j, asked
  // for in increasing j: true when the ratio of term j is shown to be
  // exactly 1, on its own or in a run with the terms after it.  The runs
  // tried grow fourfold while they are shown and shrink fourfold when not,
  // down to 16 terms, after which the next try waits 16 terms.  False says
  // nothing.
  bool one_in_run(std::int32_t j, const double& a) {
    return shown_one(j) || (j >= next_run_ && try_run(j, a));
  }
  // True when term j lies in a run already shown.
  bool shown_one(std::int32_t j) const { return j <= ones_through_; }
  // The number of terms from j on in the runs already shown.
  std::int64_t shown_ones_from(std::int32_t j) const { return std::int64_t{ones_through_} + 1 - j; }

 private:
  double x_;
  double b_;
  bool interior_;   // 0 < X < 1: the front factor is formed
  // ln x, ln(1 - x) and ln Gamma(b), worked out once (levers "hoist" and
  // "skip").
  double log_x_ = 0.0;
  double log_1mx_ = 0.0;
  double lgamma_b_ = 0.0;
  // The continued fractions worked out ahead for the terms with first
  // shapes kept_a_ (lever "pair").
  int kept_count_ = 0;
  double kept_a_[3] = {};
  double kept_fraction_[3] = {};
  // Runs of ratios that are 1 (one_in_run).
  std::int32_t ones_through_ = -1;
  std::int32_t run_ = 64;
  std::int32_t next_run_ = 0;

  double fraction(const double& A, const double& next);
  double exponent(const double& A, const double& lgamma_ab, const double& lgamma_a) const;
  bool try_run(std::int32_t j, const double& a);
};
