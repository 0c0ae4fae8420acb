// The probability level, the power of the test of RHO2 = rho2_null, and
// the sample size that reaches a power
//
//   p_value(rsq)   = P(RSQUARE >= rsq; rho2_null),
//   power(n)       = P(RSQUARE > r_c; rho2),  P(RSQUARE > r_c; rho2_null) = alpha,
//   sample size    = the first n from k + 2 with power(n) >= target.
//
// The critical value r_c is the upper alpha point (tail_point.cpp).  The
// sample size steps up from n = k + 2 by doubling lengths until the power
// reaches the target (no_solution where even kLargestN falls short), then
// halves the last step on the whole numbers down to neighbours n - 1 (short)
// and n (reaching): the first crossing is the answer even where the power
// is not monotone in n.  Each critical value starts from the normal
// approximation of its design moved by the error that approximation made
// at the design before, which leaves one or two Newton steps.
#include <cmath>
#include <limits>

#include "exact/questions.h"
#include "exact/tail_point.h"

namespace rhosq::exact {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The power at one design after another, each critical value started from
// the one before.
class PowerSeries {
 public:
  PowerSeries(double rho2, double alpha, double rho2_null, Budget& budget)
      : rho2_(rho2), alpha_(alpha), rho2_null_(rho2_null), budget_(budget) {}

  Value at(Design design) {
    const double start = tail_point_start(Tail::upper, alpha_, rho2_null_, design);
    const Value critical =
        tail_point(Tail::upper, alpha_, rho2_null_, design, budget_, start + start_error_);
    if (!critical.ok()) return critical;
    start_error_ = std::log(critical.value) - std::log1p(-critical.value) - start;
    return sf(critical.value, rho2_, design, budget_);
  }

 private:
  double rho2_, alpha_, rho2_null_;
  Budget& budget_;
  double start_error_ = 0;
};

}  // namespace

Value p_value(double rsq, double rho2_null, Design design, Budget& budget) {
  return sf(rsq, rho2_null, design, budget);
}

Value power(Design design, double rho2, double alpha, double rho2_null, Budget& budget) {
  if (!(alpha > 0 && alpha < 1)) return {kNaN, kNaN, Outcome::no_solution};
  return PowerSeries(rho2, alpha, rho2_null, budget).at(design);
}

SampleSize sample_size(int k, double rho2, double alpha, double power, double rho2_null,
                       Budget& budget) {
  const auto failed = [](Outcome outcome) { return SampleSize{0, kNaN, 0, kNaN, outcome}; };
  if (!(alpha > 0 && alpha < 1)) return failed(Outcome::no_solution);
  PowerSeries series(rho2, alpha, rho2_null, budget);
  int short_n = k + 1;  // no design: the search starts above it
  double short_power = kNaN;
  int reaching_n = k + 2;
  Value reaching{};
  for (int length = 1;; length *= 2) {
    reaching = series.at({reaching_n, k});
    if (!reaching.ok()) return failed(reaching.outcome);
    if (reaching.value >= power) break;
    if (reaching_n == kLargestN) return failed(Outcome::no_solution);
    short_n = reaching_n;
    short_power = reaching.value;
    reaching_n = reaching_n < kLargestN - length ? reaching_n + length : kLargestN;
  }
  while (reaching_n - short_n > 1) {
    const int middle = short_n + (reaching_n - short_n) / 2;
    const Value at_middle = series.at({middle, k});
    if (!at_middle.ok()) return failed(at_middle.outcome);
    if (at_middle.value >= power) {
      reaching_n = middle;
      reaching = at_middle;
    } else {
      short_n = middle;
      short_power = at_middle.value;
    }
  }
  if (short_n == k + 1) return {reaching_n, reaching.value, 0, kNaN, Outcome::ok};
  return {reaching_n, reaching.value, short_n, short_power, Outcome::ok};
}

}  // namespace rhosq::exact
