// The distribution of RSQUARE, evaluated exactly to a relative accuracy
// in both tails.
//
// With n cases and k predictors drawn from a multivariate normal
// population whose squared multiple correlation is rho2,
//
//   P(RSQUARE <= r) = sum_{j >= 0} w_j I_r(a + j, b),
//   w_j = (m)_j / j! rho2^j (1 - rho2)^m,
//   a = k / 2,  b = (n - k - 1) / 2,  m = a + b = (n - 1) / 2,
//
// a negative binomial mixture of incomplete beta ratios; the density and
// the upper tail are the same mixtures of beta densities and of
// complementary ratios.  The sums start at their largest term and move
// outwards by recurrences in which every quantity is a sum of positive
// terms, and they stop on a bound of what is left (see mixture.cpp).
//
// Every value comes with its natural logarithm, which stays finite where
// the value underflows.  Nothing here reports to a console or ends the
// process; a call that cannot finish within its budget says so.
#pragma once

#include <cstdint>
#include <functional>

namespace rhosq::exact {

// n cases and k predictors: n >= k + 2, 1 <= k.  The domain in which the
// accuracy is tested: n <= kLargestN, k <= kLargestK.
struct Design {
  int n;
  int k;
};
constexpr int kLargestN = 10'000'000;
constexpr int kLargestK = 1000;

// Why a value is or is not valid.
enum class Outcome {
  ok,
  term_limit,   // the sums needed more terms than the budget holds
  cancelled,    // the caller's check asked to stop
  no_solution,  // no value of the searched range meets the target
  lost_accuracy,   // rho2 so near 1 that the ratios' accuracy is lost (kLargestShapeRatio)
};

// Beyond this ratio a / b of the beta shapes at the weights' mode, the
// continued fraction of the ratios near their mean loses more than 2^-64
// times it, above the accuracy promised: rho2 within about 2^-24 b / m of 1.
constexpr double kLargestShapeRatio = 0x1p24;

// The work one call may do: the mixture terms it may sum over all its
// evaluations, and a check asked every kTermsPerCheck terms (returning
// false stops the call).  A search hands one budget to all its
// evaluations.
struct Budget {
  static constexpr std::int64_t kDefaultTerms = 400'000'000;
  static constexpr std::int64_t kTermsPerCheck = 1 << 16;
  std::int64_t terms_left = kDefaultTerms;
  std::function<bool()> keep_going;   // may be empty
  Outcome stopped = Outcome::ok;      // set when the budget ends a call
};

// A probability, a density or a point, with the natural logarithm of a
// probability or density (-inf where the value is exactly 0).  Where
// outcome is not ok, value and log_value are NaN.
struct Value {
  double value;
  double log_value;
  Outcome outcome;
  bool ok() const { return outcome == Outcome::ok; }
};

// P(RSQUARE <= r), P(RSQUARE > r) and the density at r, for any r in
// [0, 1]; 0 <= rho2 < 1.  The tails are each summed on their own, never
// as 1 minus the other.
Value cdf(double r, double rho2, Design design, Budget& budget);
Value sf(double r, double rho2, Design design, Budget& budget);
Value pdf(double r, double rho2, Design design, Budget& budget);

// The same tails with a logarithm accurate also where the value is near 1
// (there log1p of minus the other tail, which costs a second sum).
Value logcdf(double r, double rho2, Design design, Budget& budget);
Value logsf(double r, double rho2, Design design, Budget& budget);

}  // namespace rhosq::exact
