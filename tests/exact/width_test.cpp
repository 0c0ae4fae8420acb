// The interpolants behind the width of the interval for RHO2: Chebyshev
// interpolation against closed forms, and the width they give against the
// interval's ends found directly.
#include "exact/width.h"

#include <gtest/gtest.h>

#include <cmath>

#include "exact/chebyshev.h"
#include "exact/questions.h"

namespace {

using rhosq::exact::Budget;
using rhosq::exact::Chebyshev;
using rhosq::exact::Outcome;
using rhosq::exact::PiecewiseChebyshev;
using rhosq::exact::Value;

Value exact_value(double x) { return {x, std::log(x), Outcome::ok}; }

TEST(Chebyshev, ClosedForms) {
  Outcome outcome{};
  const Chebyshev e = Chebyshev::fit([](double x) { return exact_value(std::exp(x)); }, 0, 2,
                                     1e-14, outcome);
  ASSERT_EQ(outcome, Outcome::ok);
  // A smooth function piecewise: log near its singularity at -0.01.
  const PiecewiseChebyshev l = PiecewiseChebyshev::fit(
      [](double x) { return exact_value(std::log(x + 0.01)); }, 0, 1, 1e-11, outcome);
  ASSERT_EQ(outcome, Outcome::ok);
  for (double x = 0; x <= 1; x += 1.0 / 64) {
    EXPECT_NEAR(e(2 * x), std::exp(2 * x), 1e-13 * std::exp(2 * x));
    EXPECT_NEAR(e.derivative(2 * x), std::exp(2 * x), 1e-11 * std::exp(2 * x));
    EXPECT_NEAR(l(x), std::log(x + 0.01), 1e-10);
    EXPECT_NEAR(l.derivative(x), 1 / (x + 0.01), 1e-6 / (x + 0.01));
  }
  // A failed evaluation passes its outcome on.
  Chebyshev::fit([](double) { return Value{0, 0, Outcome::term_limit}; }, 0, 1, 1e-10, outcome);
  EXPECT_EQ(outcome, Outcome::term_limit);
}

TEST(IntervalWidth, InterpolantsMeetTheDirectEnds) {
  struct Case {
    int n, k;
    double rho2, conf;
  };
  constexpr Case kCases[] = {{12, 1, 0.5, 0.95}, {60, 3, 0.3, 0.95}, {1000, 5, 0.25, 0.95},
                             {40, 4, 0.0, 0.9}, {200, 10, 0.7, 0.99}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.k << " " << c.rho2 << " " << c.conf);
    Budget budget;
    const rhosq::exact::Design design{c.n, c.k};
    const rhosq::exact::IntervalWidth w(design, c.conf, c.rho2, budget);
    ASSERT_EQ(w.outcome(), Outcome::ok);
    // Points between the quartiles and out in the tails, up to the top of
    // the range the width looks at.
    for (double p : {1e-9, 0.01, 0.25, 0.5, 0.75, 0.99, 1 - 1e-9}) {
      if (1 - p < w.outside()) continue;
      const double r = rhosq::exact::quantile(p, c.rho2, design, budget).value;
      const rhosq::exact::Rho2Interval ci = rhosq::exact::interval(r, design, c.conf, budget);
      EXPECT_NEAR(w.width(r), ci.upper.value - ci.lower.value, 1e-9) << "p = " << p;
    }
  }
}

}  // namespace
