// The library by the exact method, its default: values against closed
// forms of the beta distribution (RHO2 = 0), against long-double sums of
// the mixture and against the 50-digit tables; the evaluator's outcomes as
// the library's statuses; its domain, its budget and Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "probfn/independent.h"
#include "rhosq/rhosq.hpp"
#include "support/reference_table.h"

namespace {

using rhosq::Method;
using rhosq::Options;
using rhosq::Status;

const Options kBatch{Method::batch, {}};
const Options kFast{Method::fast, {}};

long double relative_error(long double value, long double truth) {
  return std::fabs(value - truth) / std::fabs(truth);
}

// The x with I_x(a, b) = p, by bisection on the long-double beta ratio in
// the logarithm of x (below the first x found under the root, steps of a
// factor 1e10 down from 1).
long double beta_point(long double p, long double a, long double b) {
  long double lo = 0, hi = 1;
  for (int i = 0; i < 400; ++i) {
    const long double mid = lo > 0 ? std::sqrt(lo * hi) : hi / 1e10L;
    (independent::beta_ratio(mid, a, b) < p ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// P(RSQUARE > x) at RHO2 = 0 with its relative accuracy in the far tail:
// the beta ratio of the other side, I_{1-x}(b, a), summed itself.
long double beta_upper_tail(long double x, long double a, long double b) {
  return independent::beta_ratio(1 - x, b, a);
}

// The RHO2 at which P(RSQUARE <= rsq) = target, by bisection on the
// long-double mixture (which falls as RHO2 rises).
long double mixture_rho2(long double rsq, long double target, int n, int nvar) {
  long double lo = 0, hi = 1;
  for (int i = 0; i < 100; ++i) {
    const long double mid = (lo + hi) / 2;
    (independent::mixture_sum(rsq, mid, n, nvar) > target ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The percentage points of RSQUARE at RHO2 = 0 for n = 50, nvar = 4: a beta
// distribution with a = 3/2, b = 23, whose points the bisection finds; as a
// table prints them, 1.12e-08 and 0.365014.
TEST(ExactMethod, PercentagePointsAtRho2Zero) {
  struct Case { double p; int digits; const char* printed; };
  const Case cases[] = {
      {1e-10, 3, "1.12e-08"}, {1e-20, 0, ""}, {0.05, 0, ""}, {0.9999, 6, "0.365014"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const rhosq::Value q = rhosq::quantile(c.p, 50, 3, 0.0);
    ASSERT_EQ(q.status, Status::ok) << q.message;
    EXPECT_GT(q.value, 0.0);
    const long double truth = beta_point(c.p, 1.5L, 23.0L);
    EXPECT_LT(relative_error(q.value, truth), 1e-11L) << static_cast<double>(truth);
    if (c.digits > 0) {
      char text[32];
      std::snprintf(text, sizeof text, "%.*g", c.digits, q.value);
      EXPECT_STREQ(text, c.printed);
    }
  }
}

// The upper-tail point keeps its relative accuracy in q where the point is
// far from 1 (n = 2000: the tail 1e-300 lies near RSQUARE = 0.5).
TEST(ExactMethod, UpperTailPointsDownTo1e300) {
  for (const double q : {0.5, 1e-10, 1e-100, 1e-300}) {
    SCOPED_TRACE(q);
    const rhosq::Value r = rhosq::isf(q, 2000, 3, 0.0);
    ASSERT_EQ(r.status, Status::ok) << r.message;
    EXPECT_LT(relative_error(beta_upper_tail(r.value, 1.5L, 998.0L), q), 1e-9L);
  }
}

// At RHO2 = 0 and a = 2 (nvar = 5) the upper tail and the density have
// closed forms: P(RSQUARE > x) = (1 - x)^b (1 + b x), the density
// b (b + 1) x (1 - x)^(b - 1); the lower tail is the long-double series.
TEST(ExactMethod, DistributionAndLogarithmsAgainstClosedForms) {
  const int n = 30, nvar = 5;
  const long double b = 12.5L;
  const auto upper = [b](long double x) { return std::pow(1 - x, b) * (1 + b * x); };
  const auto density = [b](long double x) { return b * (b + 1) * x * std::pow(1 - x, b - 1); };
  for (const double x : {1e-5, 0.05, 0.3, 0.7, 0.98}) {
    SCOPED_TRACE(x);
    EXPECT_LT(relative_error(rhosq::sf(x, n, nvar - 1, 0.0).value, upper(x)), 1e-12L);
    EXPECT_LT(relative_error(rhosq::cdf(x, n, nvar - 1, 0.0).value,
                             independent::beta_ratio(x, 2, b)),
              1e-12L);
    EXPECT_LT(relative_error(rhosq::pdf(x, n, nvar - 1, 0.0).value, density(x)), 1e-12L);
    EXPECT_NEAR(rhosq::logsf(x, n, nvar - 1, 0.0).value, std::log(upper(x)), 1e-12);
    EXPECT_NEAR(rhosq::logpdf(x, n, nvar - 1, 0.0).value, std::log(density(x)), 1e-12);
  }
  // Where the values underflow their logarithms stay finite:
  // I_x(2, b) = b (b + 1) / 2 x^2 (1 + O(x)), the density b (b + 1) x.
  const double tiny = 1e-200;
  const double log_cdf = 2 * std::log(tiny) + std::log(b * (b + 1) / 2);
  EXPECT_EQ(rhosq::cdf(tiny, n, nvar - 1, 0.0).value, 0.0);
  EXPECT_NEAR(rhosq::logcdf(tiny, n, nvar - 1, 0.0).value, log_cdf, 1e-12 * std::fabs(log_cdf));
  EXPECT_NEAR(rhosq::logpdf(tiny, n, nvar - 1, 0.0).value, std::log(tiny) + std::log(b * (b + 1)),
              1e-12 * 460);
  // With a = 1 (nvar = 3) P(RSQUARE > x) = (1 - x)^b: at n = 2003 (b = 1000)
  // and x = 0.999 it underflows.
  const double near_one = 1 - 1e-3;
  const double log_sf = 1000 * std::log(1 - near_one);
  EXPECT_EQ(rhosq::sf(near_one, 2003, 2, 0.0).value, 0.0);
  EXPECT_NEAR(rhosq::logsf(near_one, 2003, 2, 0.0).value, log_sf, 1e-12 * std::fabs(log_sf));
  // Near 1 the logarithm of the lower tail keeps its relative accuracy
  // (log1p of minus the upper tail): with n = nvar + 2 every beta ratio is a
  // power and P(RSQUARE <= x) = x^a ((1 - rho2) / (1 - rho2 x))^m,
  // a = (nvar - 1)/2, m = (n - 1)/2.
  const long double x = 1 - 0x1p-30L, rho2 = 0.2L;
  const long double log_near_one =
      2 * std::log(x) - 3 * std::log1p(rho2 * (1 - x) / (1 - rho2));
  EXPECT_LT(relative_error(rhosq::logcdf(static_cast<double>(x), 7, 4, 0.2).value, log_near_one),
            1e-12L);
  // Outside [0, 1]: the values there.
  EXPECT_EQ(rhosq::cdf(-0.5, n, nvar - 1, 0.2).value, 0.0);
  EXPECT_EQ(rhosq::sf(1.5, n, nvar - 1, 0.2).value, 0.0);
  EXPECT_EQ(rhosq::logcdf(1.5, n, nvar - 1, 0.2).value, 0.0);
  EXPECT_EQ(rhosq::logpdf(-0.5, n, nvar - 1, 0.2).value, -INFINITY);
}

// A tiny RHO2 near the top: each tail summed on its own stays a probability.
TEST(ExactMethod, TailsNearOneStayProbabilities) {
  const rhosq::Value below = rhosq::cdf(0.98, 30, 4, 1e-12);
  const rhosq::Value above = rhosq::sf(0.98, 30, 4, 1e-12);
  ASSERT_TRUE(below.ok() && above.ok());
  EXPECT_LE(below.value, 1.0);
  EXPECT_GE(above.value, 0.0);
  // RHO2 = 1e-12 moves the tail of RHO2 = 0 by a relative 1e-11 or so.
  const long double b = 12.5L;
  EXPECT_LT(relative_error(above.value, std::pow(0.02L, b) * (1 + b * 0.98L)), 1e-9L);
}

// Against the 50-digit tables, each tail against its own column.
TEST(ExactMethod, DistributionAgainstTheReferenceTable) {
  const std::vector<reference::RsquareRow> rows = reference::rsquare_cdf();
  ASSERT_GT(rows.size(), 1000u);
  reference::WorstError lower, upper;
  for (const reference::RsquareRow& row : rows) {
    const std::string where = std::to_string(row.n) + " " + std::to_string(row.nvar) + " " +
                              std::to_string(row.rsq) + " " + std::to_string(row.rho2);
    const rhosq::Value F = rhosq::cdf(row.rsq, row.n, row.nvar - 1, row.rho2);
    const rhosq::Value S = rhosq::sf(row.rsq, row.n, row.nvar - 1, row.rho2);
    ASSERT_TRUE(F.ok() && S.ok()) << where;
    lower.add(F.value, row.truth.value, row.line, where);
    upper.add(S.value, row.truth.complement, row.line, where);
    if (row.truth.value > 1e-300L) {
      EXPECT_LT(relative_error(F.value, row.truth.value), 1e-13L) << where;
    }
    if (row.truth.complement > 1e-300L) {
      EXPECT_LT(relative_error(S.value, row.truth.complement), 1e-13L) << where;
    }
  }
  lower.report("rsquare_cdf.tsv, cdf");
  upper.report("rsquare_cdf.tsv, sf");
}

// The lower end for rsq = 0.25, n = 100, nvar = 5 is 0.0883124 to the six
// digits a table shows; each end against the RHO2 the long-double mixture
// gives its probability at.
TEST(ExactMethod, IntervalEndsAgainstTheMixture) {
  const rhosq::Interval ci = rhosq::interval(0.25, 100, 4, 0.95);
  ASSERT_TRUE(ci.lower.ok() && ci.upper.ok() && ci.bound.ok() && ci.p_level.ok());
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.6g", ci.lower.value);
  EXPECT_STREQ(printed, "0.0883124");
  EXPECT_LT(relative_error(ci.lower.value, mixture_rho2(0.25L, 0.975L, 100, 5)), 1e-9L);
  EXPECT_LT(relative_error(ci.upper.value, mixture_rho2(0.25L, 0.025L, 100, 5)), 1e-9L);
  EXPECT_LT(relative_error(ci.bound.value, mixture_rho2(0.25L, 0.95L, 100, 5)), 1e-9L);
  EXPECT_LT(relative_error(ci.p_level.value, beta_upper_tail(0.25L, 2, 47.5L)), 1e-11L);
}

// P(RSQUARE >= rsq) at a positive null value, against the mixture.
TEST(ExactMethod, PValueAgainstAPositiveNullValue) {
  for (const double rho2_null : {0.05, 0.2, 0.6}) {
    SCOPED_TRACE(rho2_null);
    const rhosq::Value p = rhosq::p_value(0.45, 60, 3, rho2_null);
    ASSERT_EQ(p.status, Status::ok);
    EXPECT_LT(relative_error(p.value, 1 - independent::mixture_sum(0.45L, rho2_null, 60, 4)),
              1e-9L);
  }
}

// The smallest n whose power reaches the target, searched past the batch
// program's end of 150000 cases.
TEST(ExactMethod, SampleSizeBeyondTheBatchSearch) {
  const rhosq::SampleSize size = rhosq::sample_size(5, 0.00005, 0.0, 0.05, 0.8);
  ASSERT_EQ(size.status, Status::ok) << size.message;
  EXPECT_GT(size.n, 150000);
  EXPECT_EQ(size.n_below, size.n - 1);
  EXPECT_GE(size.power, 0.8);
  EXPECT_LT(size.power_below, 0.8);
  EXPECT_NEAR(size.power, rhosq::power(size.n, 5, 0.00005, 0.0, 0.05).value, 1e-14);
  EXPECT_NEAR(size.power_below, rhosq::power(size.n - 1, 5, 0.00005, 0.0, 0.05).value, 1e-14);

  const rhosq::SampleSize unreachable = rhosq::sample_size(2, 1e-9, 0.0, 0.05, 0.9);
  EXPECT_EQ(unreachable.status, Status::range_edge);
  EXPECT_EQ(unreachable.message, "no sample size up to 10000000 cases reaches the power");
  EXPECT_EQ(unreachable.n, 0);
  EXPECT_TRUE(std::isnan(unreachable.power));
}

// Each outcome of the evaluator that is not ok, as the library's status.
TEST(ExactMethod, OutcomesAsStatuses) {
  Options small;
  small.max_terms = 1000;
  const rhosq::Value limited = rhosq::cdf(0.9, 10'000'000, 4, 0.9, small);
  EXPECT_EQ(limited.status, Status::iteration_limit);
  EXPECT_EQ(limited.message, "the exact method reached the call's budget of 1000 terms");
  EXPECT_TRUE(std::isnan(limited.value));
  const rhosq::Interval limited_ci = rhosq::interval(0.9, 10'000'000, 4, 0.95, small);
  EXPECT_EQ(limited_ci.lower.status, Status::iteration_limit);

  // The same call within the default budget.
  EXPECT_TRUE(rhosq::cdf(0.9, 10'000'000, 4, 0.9).ok());

  const rhosq::Interval perfect = rhosq::interval(1.0, 50, 4, 0.95);
  for (const rhosq::Value* end : {&perfect.lower, &perfect.upper, &perfect.bound}) {
    EXPECT_EQ(end->status, Status::range_edge);
    EXPECT_EQ(end->message, "a perfect fit (rsq = 1): the end lies at RHO2 = 1");
    EXPECT_TRUE(std::isnan(end->value));
  }
  EXPECT_EQ(perfect.p_level.value, 0.0);
}

// Cancel: the callback is asked as the terms are summed (every
// Budget::kTermsPerCheck of them, so within a search at n = 10^7 but not
// within one value of its distribution), and its false stops the call.
TEST(ExactMethod, CancelThroughTheProgressCallback) {
  int calls = 0;
  std::vector<std::string> texts;
  Options watched;
  watched.progress = [&](const rhosq::Progress& p) {
    EXPECT_EQ(p.kind, rhosq::Progress::Kind::series_terms);
    texts.emplace_back(p.text);
    return true;
  };
  const rhosq::Value full = rhosq::quantile(0.5, 10'000'000, 4, 0.9, watched);
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full.value, rhosq::quantile(0.5, 10'000'000, 4, 0.9).value);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "summing the mixture");

  // The lower end of an interval there: its search passes the callback's
  // checks more than once.
  Options impatient;
  impatient.progress = [&calls](const rhosq::Progress&) { return ++calls < 2; };
  const rhosq::Interval stopped = rhosq::interval(0.9, 10'000'000, 4, 0.95, impatient);
  for (const rhosq::Value* end : {&stopped.lower, &stopped.upper, &stopped.bound}) {
    EXPECT_EQ(end->status, Status::cancelled);
    EXPECT_EQ(end->message, "cancelled by the progress callback");
    EXPECT_TRUE(std::isnan(end->value));
  }
  EXPECT_GE(calls, 2);
}

TEST(ExactMethod, DomainMethodAndBudgetAreChecked) {
  struct Case { std::function<rhosq::Value()> call; const char* message; };
  Options unknown;
  unknown.method = static_cast<Method>(42);
  Options negative;
  negative.max_terms = -1;
  const Case cases[] = {
      {[] { return rhosq::cdf(0.3, 10'000'001, 3, 0.2); },
       "n = 10000001: must be a whole number from 5 to 10000000 (at least predictors + 2)"},
      {[] { return rhosq::quantile(0.5, 5000, 1001, 0.2); },
       "predictors = 1001: must be a whole number from 1 to 1000"},
      {[&] { return rhosq::cdf(0.3, 40, 3, 0.2, unknown); },
       "method = 42: must be exact (0), fast (1) or batch (2)"},
      {[&] { return rhosq::power(40, 3, 0.2, 0.0, 0.05, negative); },
       "max_terms = -1: must be at least 0"},
      {[] { return rhosq::pdf(0.3, 40, 3, 0.2, kBatch); }, "pdf is computed by the exact method only"},
      {[] { return rhosq::logsf(0.3, 40, 3, 0.2, kFast); },
       "logsf is computed by the exact method only"},
      {[] { return rhosq::isf(0.1, 40, 3, 0.2, kBatch); }, "isf is computed by the exact method only"},
      {[] { return rhosq::isf(0.0, 40, 3, 0.2); }, "q = 0: must be above 0 and below 1"},
  };
  for (const Case& c : cases) {
    const rhosq::Value v = c.call();
    EXPECT_EQ(v.status, Status::invalid_argument);
    EXPECT_EQ(v.message, c.message);
    EXPECT_TRUE(std::isnan(v.value));
  }
  // The largest design of the domain is computed; the batch method has no such limit.
  EXPECT_TRUE(rhosq::cdf(0.01, 10'000'000, 1000, 0.0).ok());
  EXPECT_TRUE(rhosq::cdf(0.3, 10'000'001, 3, 0.0, kBatch).ok());
  EXPECT_EQ(rhosq::sample_size(1001, 0.2, 0.0, 0.05, 0.8).message,
            "predictors = 1001: must be a whole number from 1 to 1000");
  EXPECT_EQ(rhosq::sample_size(3, 0.2, 0.0, 0.05, 0.8, unknown).status, Status::invalid_argument);
}

}  // namespace
