// The probability level, the power of the test of RHO2 = rho2_null, and
// the sample size that reaches a power
//
//   p_value(rsq)   = P(RSQUARE >= rsq; rho2_null),
//   power(n)       = P(RSQUARE > r_c; rho2),  P(RSQUARE > r_c; rho2_null) = alpha,
//   sample size    = the n from k + 2 up with power(n) >= target > power(n - 1).
//
// The critical value r_c is the upper alpha point (tail_point.cpp).  The
// sample size steps up from n = k + 2 until the power reaches the target
// (no_solution where even kLargestN falls short), then narrows the last
// step on the whole numbers down to neighbours n - 1 (short) and n
// (reaching), so that n - 1 falls short even where the power is not
// monotone in n.  Both phases aim at the n where the line through the
// normal points of the two latest powers, against sqrt(n), meets the
// target's (the power of a normal test is straight there): the steps up at
// least double and at most grow kLongestJump times, and a narrowing step
// halves the step instead where two such steps have not halved it.  Each
// critical value starts from the normal approximation of its design moved
// by the error that approximation made at the design before, which leaves
// one or two Newton steps.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "exact/questions.h"
#include "exact/start.h"
#include "exact/tail_point.h"

namespace rhosq::exact {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kLongestJump = 8;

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

// The n at which the line through (sqrt n0, z(p0)) and (sqrt n1, z(p1)),
// z the normal point, meets z(target); NaN where no line can be drawn.
double crossing_n(int n0, double p0, int n1, double p1, double target) {
  if (!(p0 > 0 && p0 < 1 && p1 > 0 && p1 < 1 && p0 != p1)) return kNaN;
  const double z0 = rough_normal_quantile(p0), z1 = rough_normal_quantile(p1);
  const double x0 = std::sqrt(n0), x1 = std::sqrt(n1);
  const double x = x0 + (rough_normal_quantile(target) - z0) * (x1 - x0) / (z1 - z0);
  return x * x;
}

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
  if (!(alpha > 0 && alpha < 1)) return {0, kNaN, 0, kNaN, Outcome::no_solution};
  PowerSeries series(rho2, alpha, rho2_null, budget);
  return smallest_size(k, power, [&series](Design design) { return series.at(design); });
}

SampleSize smallest_size(int k, double power, const std::function<Value(Design)>& power_at) {
  const auto failed = [](Outcome outcome) { return SampleSize{0, kNaN, 0, kNaN, outcome}; };
  int short_n = k + 1;  // no design: the search starts above it
  double short_power = kNaN;
  int reaching_n = k + 2;
  Value reaching{};
  for (int length = 1;; length *= 2) {
    reaching = power_at({reaching_n, k});
    if (!reaching.ok()) return failed(reaching.outcome);
    if (reaching.value >= power) break;
    if (reaching_n == kLargestN) return failed(Outcome::no_solution);
    const double aim = crossing_n(short_n, short_power, reaching_n, reaching.value, power);
    if (aim > reaching_n) {
      length = static_cast<int>(std::clamp(std::ceil(aim) - reaching_n, 1.0 * length,
                                           1.0 * kLongestJump * length));
    }
    short_n = reaching_n;
    short_power = reaching.value;
    reaching_n = reaching_n < kLargestN - length ? reaching_n + length : kLargestN;
  }
  for (int width_two_back = kLargestN, width_one_back = kLargestN;
       reaching_n - short_n > 1;) {
    const int width = reaching_n - short_n;
    const bool slow = width > width_two_back / 2;
    width_two_back = width_one_back;
    width_one_back = width;
    const double aim = crossing_n(short_n, short_power, reaching_n, reaching.value, power);
    const int next = slow || std::isnan(aim)
                         ? short_n + width / 2
                         : static_cast<int>(std::clamp(std::ceil(aim), short_n + 1.0,
                                                       reaching_n - 1.0));
    const Value at_next = power_at({next, k});
    if (!at_next.ok()) return failed(at_next.outcome);
    if (at_next.value >= power) {
      reaching_n = next;
      reaching = at_next;
    } else {
      short_n = next;
      short_power = at_next.value;
    }
  }
  if (short_n == k + 1) return {reaching_n, reaching.value, 0, kNaN, Outcome::ok};
  return {reaching_n, reaching.value, short_n, short_power, Outcome::ok};
}

}  // namespace rhosq::exact
