// The width of the two-sided interval for RHO2, as a random variable
//
//   W(r) = upper(r) - lower(r),
//
// the width of the interval at level conf from an observed RSQUARE = r
// (interval.cpp), for n cases and k predictors, and its distribution when
// RHO2 = rho2 (the planning value):
//
//   E[W] = int_0^1 W(r) f(r; rho2) dr,
//   P(W <= omega) = P(RSQUARE in {r : W(r) <= omega}).
//
// W has pieces.  The upper end is 0 up to r_up = F^-1(alpha / 2; 0) and
// the lower end up to r_low = isf(alpha / 2; 0), alpha = 1 - conf: W is 0
// up to r_up, rises as the upper end alone up to r_low, and beyond it, as
// the difference of two rising ends, rises and falls (towards 0 as r nears
// 1) with turning points where upper' = lower'.  On each piece between
// these points W is smooth and monotone.
//
// Only the RSQUARE in [F^-1(tau; rho2), isf(tau'; rho2)], tau = kOutside,
// are looked at: beyond them lies a probability of tau + tau', counted
// with the W of the nearer end.  tau' is tau too, unless the interval's
// upper end at the top of that range lies above kHighestEnd (at small
// n - k the upper tail reaches far towards r = 1, where the ends cost long
// mixtures and lose their accuracy): then the top is the r whose upper
// end is kHighestEnd, tau' the probability above it, and W, which falls
// towards 0 as r nears 1 (it is below 1 - lower(top) there), is taken as
// W(top) above the top.  Where tau' exceeds kLargestOutside the width is
// not computed (lost_accuracy).
//
// On that range each end is a Chebyshev interpolant (chebyshev.h) on the
// part where it is not 0, in the log-odds t = log(r / (1 - r)) (in which
// the ends stay smooth as r nears 1, where 1 - end falls as a power of
// 1 - r), through the ends found by the interval's own search, to
// kEndTolerance (measured against direct ends: below 5e-11).  The turning
// points are the sign changes of the interpolants' derivatives
// upper' - lower' on a fine grid, narrowed by bisection.  Then
//
//   - P(W <= omega) adds, on each monotone piece, the probability of the
//     part where W <= omega: F(root) - F(a) or F(b) - F(root), F the
//     distribution function of RSQUARE, the root of W(r) = omega of the
//     ends found directly, bracketed by the interpolants' crossings of
//     omega -+ 1e-8 and narrowed by regula falsi (Illinois) to a relative
//     1e-13 in r (the interpolants' own roots leave about 5e-12 in the
//     probability, more where W is flat near a turning point).  Its error
//     is that of the roots times the density, and tau + tau'.
//   - E[W] integrates W f on each smooth piece by adaptive Gauss-Legendre
//     rules of kGaussPoints points, halving a panel until the two halves
//     agree with the whole within its share of kIntegralTolerance.  Its
//     error: the interpolants' (kEndTolerance), the rule's and tau + tau'.
#pragma once

#include <vector>

#include "exact/chebyshev.h"
#include "exact/rsquare.h"

namespace rhosq::exact {

class IntervalWidth {
 public:
  static constexpr double kOutside = 1e-14;
  static constexpr double kLargestOutside = 1e-3;
  static constexpr double kHighestEnd = 0.99;
  static constexpr double kEndTolerance = 1e-10;
  static constexpr double kIntegralTolerance = 1e-10;
  static constexpr int kGaussPoints = 16;

  // The width's distribution at n cases (design) for the interval at level
  // conf (0 < conf < 1) when RHO2 = rho2 (0 <= rho2 < 1).  outcome says
  // why it could not be built: the evaluations' outcome, no_solution
  // where an interpolant did not reach its tolerance, lost_accuracy where
  // more than kLargestOutside would be left out at the top.
  IntervalWidth(Design design, double conf, double rho2, Budget& budget);

  Outcome outcome() const { return outcome_; }

  // The probability of the RSQUARE above the range looked at: kOutside,
  // or up to kLargestOutside where the upper end at its top is near 1.
  double outside() const { return outside_; }

  // E[W]; no_solution where the quadrature did not reach its tolerance.
  Value expected() const;

  // P(W <= omega), any omega.
  Value at_most(double omega) const;

  // W(r) from the interpolants; outside the range looked at, the W of its
  // nearer end.
  double width(double r) const;

 private:
  struct Piece {
    double a, b;
  };
  double slope(double r) const;
  double direct_width(double r) const;
  double crossing(const Piece& piece, double level) const;
  double root(const Piece& piece, double omega) const;
  Value panel(double a, double b) const;
  Value integral(double a, double b, const Value& whole, double tolerance, int depth) const;

  Design design_;
  double conf_, rho2_;
  Budget& budget_;
  Outcome outcome_ = Outcome::ok;
  double r_up_ = 0, r_low_ = 0;   // where the upper and the lower end leave 0
  double lowest_ = 0, highest_ = 0;   // the range looked at
  double outside_ = kOutside;
  PiecewiseChebyshev upper_, lower_;
  bool has_lower_ = false;
  std::vector<Piece> pieces_;   // monotone, covering [lowest_, highest_]
};

// The smallest n (k + 2 <= n <= kLargestN) whose width meets a target:
// expected width at most omega, or P(W <= omega) at least assurance.  The
// value at n, and at n - 1 (n_below = 0 where n = k + 2).  none_reaches
// where even kLargestN falls short; otherwise an outcome that is not ok is
// that of a width's evaluation (no_solution: it did not converge).
struct PrecisionSize {
  int n;
  double value;
  int n_below;
  double value_below;
  Outcome outcome;
  bool none_reaches;
  bool ok() const { return outcome == Outcome::ok && !none_reaches; }
};
PrecisionSize expected_width_size(int k, double rho2, double omega, double conf, Budget& budget);
PrecisionSize assurance_size(int k, double rho2, double omega, double conf, double assurance,
                             Budget& budget);

}  // namespace rhosq::exact
