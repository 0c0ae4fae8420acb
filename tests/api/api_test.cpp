// The library's interface: with the batch method the batch routines' bits
// where they succeed and right answers where their searches stop short;
// with every method checked arguments named in the messages, statuses
// instead of sentinels, and a host that survives every error.
#include "rhosq/rhosq.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "api/guard.h"
#include "probfn/independent.h"
#include "support/reference_table.h"
#include "rsq/RSQDF.h"
#include "runtime/checked_math.h"
#include "search/NSIZE.h"
#include "search/RCONF.h"
#include "search/RPOINT.h"
#include "search/RPOWER.h"

namespace {

using rhosq::Method;
using rhosq::Options;
using rhosq::Status;

const Options kExact{};
const Options kBatch{Method::batch, {}};
const Options kFast{Method::fast, {}};

std::int32_t flag(const Options& options) { return options.method == Method::batch ? 1 : 0; }

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The power of the level-alpha test of RHO2 = rho2_null at rho2, from the
// mixture: the critical value by bisection, then the upper tail there.
long double independent_power(int n, int nvar, long double rho2, long double alpha,
                              long double rho2_null) {
  long double lo = 0, hi = 1;
  for (int i = 0; i < 200; ++i) {
    const long double mid = (lo + hi) / 2;
    (independent::mixture_sum(mid, rho2_null, n, nvar) < 1 - alpha ? lo : hi) = mid;
  }
  return 1 - independent::mixture_sum((lo + hi) / 2, rho2, n, nvar);
}

TEST(Library, EverydayQuestions) {
  for (const Options* options : {&kExact, &kBatch}) {
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(options->method));
    const rhosq::Interval ci = rhosq::interval(0.25, 100, 4, 0.95, *options);
    EXPECT_NEAR(ci.lower.value, 0.08831, 5e-6);
    EXPECT_NEAR(ci.upper.value, 0.37921, 5e-6);
    EXPECT_NEAR(rhosq::power(80, 3, 0.15, 0.0, 0.05, *options).value, 0.86652, 5e-6);
    const rhosq::SampleSize size = rhosq::sample_size(5, 0.13, 0.0, 0.05, 0.8, *options);
    EXPECT_EQ(size.n, 95);
    EXPECT_EQ(size.n_below, 94);
    EXPECT_GT(size.power, 0.8);
    EXPECT_LE(size.power_below, 0.8);
    EXPECT_NEAR(rhosq::quantile(0.95, 30, 4, 0.0, *options).value, 0.30623, 5e-6);
    EXPECT_NEAR(rhosq::cdf(0.4, 40, 3, 0.2, *options).value, 0.89286, 5e-6);
  }
}

// The same bits as the batch program's routines, with the batch and fast
// methods.
TEST(Library, SameBitsAsTheRoutines) {
  struct Case { int n, nvar; double x, rho2, probability; };
  const Case cases[] = {{50, 5, 0.3, 0.2, 0.95}, {40, 4, 0.5, 0.3, 0.9}, {200, 6, 0.35, 0.1, 0.99},
                        {1000, 3, 0.5, 0.5, 0.8}, {15, 10, 0.8, 0.05, 0.9}};
  for (const Case& c : cases) {
    for (const Options* options : {&kBatch, &kFast}) {
      SCOPED_TRACE(testing::Message() << c.n << " " << c.nvar << " " << c.x << " " << c.rho2
                                      << " method " << flag(*options));
      const std::int32_t method = flag(*options);
      std::int32_t fault = 0;
      const double F = RSQDF(c.x, c.rho2, c.n, c.nvar, fault, method, 0);
      ASSERT_EQ(fault, 0);
      EXPECT_TRUE(same_bits(rhosq::cdf(c.x, c.n, c.nvar - 1, c.rho2, *options).value, F));

      double point = 0;
      RPOINT(c.n, c.nvar, c.rho2, c.probability, method, point, fault);
      ASSERT_EQ(fault, 0);
      EXPECT_TRUE(same_bits(rhosq::quantile(c.probability, c.n, c.nvar - 1, c.rho2, *options).value,
                            point));

      double low = 0, high = 0, bound = 0, level = 0;
      std::int32_t f_low = 0, f_high = 0, f_bound = 0;
      RCONF(c.nvar, c.x, c.n, c.probability, low, high, bound, f_low, f_high, f_bound, method,
            level);
      ASSERT_EQ(f_low + f_high + f_bound, 0);
      const rhosq::Interval ci = rhosq::interval(c.x, c.n, c.nvar - 1, c.probability, *options);
      EXPECT_TRUE(same_bits(ci.lower.value, low));
      EXPECT_TRUE(same_bits(ci.upper.value, high));
      EXPECT_TRUE(same_bits(ci.bound.value, bound));
      EXPECT_FALSE(ci.lower.refined || ci.upper.refined || ci.bound.refined);

      double power = 0;
      RPOWER(c.n, c.nvar, 0.05, c.rho2, power, method, fault);
      ASSERT_EQ(fault, 0);
      EXPECT_TRUE(same_bits(rhosq::power(c.n, c.nvar - 1, c.rho2, 0.0, 0.05, *options).value, power));
      EXPECT_TRUE(
          same_bits(rhosq::power(c.n, c.nvar - 1, c.rho2, 0.0, 0.05, *options).value, power));

      std::int32_t n_low = 0, n_high = 0;
      double p_low = 0, p_high = 0;
      NSIZE(c.nvar, c.rho2 + 0.05, 0.05, 0.8, method, n_low, n_high, p_low, p_high, fault,
            RPOWER);
      ASSERT_EQ(fault, 0);
      const rhosq::SampleSize size = rhosq::sample_size(c.nvar - 1, c.rho2 + 0.05, 0.0, 0.05, 0.8, *options);
      EXPECT_EQ(size.n, n_high);
      EXPECT_TRUE(same_bits(size.power, p_high));
    }
  }
}

// Where the critical-value search stops on its absolute step (a critical
// value near 9.5e-5), the refining search finds the level-0.05 test.
TEST(Library, RefinedWhereTheSearchStopsShort) {
  const rhosq::Value power = rhosq::power(117000, 5, 0.0001, 0.0, 0.05, kBatch);
  EXPECT_EQ(power.status, Status::ok);
  EXPECT_TRUE(power.refined);
  EXPECT_NEAR(power.value, static_cast<double>(independent_power(117000, 6, 0.0001L, 0.05L, 0)),
              2e-6);
  EXPECT_NEAR(power.value, 0.75634, 5e-6);

  const rhosq::SampleSize size = rhosq::sample_size(5, 0.0001, 0.0, 0.05, 0.8, kBatch);
  EXPECT_EQ(size.status, Status::ok);
  EXPECT_TRUE(size.refined);
  EXPECT_EQ(size.n, 128272);
  EXPECT_EQ(size.n_below, 128271);
  EXPECT_GT(size.power, 0.8);
  EXPECT_LE(size.power_below, 0.8);
}

// A test of RHO2 = rho2_null > 0: its level at rho2_null is alpha, and its
// power agrees with the mixture.
TEST(Library, PowerAgainstAPositiveNullValue) {
  struct Case { int n, nvar; double rho2, alpha, rho2_null; };
  for (const Options* options : {&kExact, &kBatch}) {
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(options->method));
    for (const Case& c : {Case{100, 4, 0.3, 0.05, 0.1}, Case{60, 3, 0.5, 0.01, 0.2},
                          Case{300, 8, 0.15, 0.05, 0.05}}) {
      SCOPED_TRACE(testing::Message() << c.n << " " << c.nvar << " " << c.rho2_null);
      const rhosq::Value at_null =
          rhosq::power(c.n, c.nvar - 1, c.rho2_null, c.rho2_null, c.alpha, *options);
      EXPECT_NEAR(at_null.value, c.alpha, 2e-6);
      const rhosq::Value power = rhosq::power(c.n, c.nvar - 1, c.rho2, c.rho2_null, c.alpha, *options);
      ASSERT_EQ(power.status, Status::ok);
      EXPECT_NEAR(power.value,
                  static_cast<double>(
                      independent_power(c.n, c.nvar, c.rho2, c.alpha, c.rho2_null)),
                  5e-6);
    }
    // The sample size for the same test: the first size whose power
    // reaches the target.
    const rhosq::SampleSize size = rhosq::sample_size(3, 0.3, 0.1, 0.05, 0.8, *options);
    ASSERT_EQ(size.status, Status::ok);
    EXPECT_GT(independent_power(size.n, 4, 0.3L, 0.05L, 0.1L), 0.8L);
    EXPECT_LE(independent_power(size.n - 1, 4, 0.3L, 0.05L, 0.1L), 0.8L);
  }
}

// Down to 1e-300 the p-value keeps its relative accuracy, where 1 - F
// would give 0; with the batch method the upper tail at RHO2 = 0 is the
// same value.
TEST(Library, PValueKeepsItsRelativeAccuracy) {
  const std::vector<reference::RsquareRow> rows = reference::p_value();
  ASSERT_GT(rows.size(), 300u);
  for (const Options* options : {&kExact, &kBatch}) {
    reference::WorstError worst;
    for (const reference::RsquareRow& row : rows) {
      const rhosq::Value p = rhosq::p_value(row.rsq, row.n, row.nvar - 1, 0.0, *options);
      ASSERT_EQ(p.status, Status::ok);
      worst.add(p.value, row.truth.value, row.line, std::to_string(row.rsq));
      EXPECT_LT(std::fabs(p.value - row.truth.value), 1e-9L * row.truth.value) << row.line;
      if (options == &kBatch) {
        EXPECT_TRUE(same_bits(rhosq::sf(row.rsq, row.n, row.nvar - 1, 0.0, kBatch).value, p.value));
      } else {
        EXPECT_TRUE(same_bits(rhosq::p_value(row.rsq, row.n, row.nvar - 1).value, p.value));
      }
    }
    worst.report(options == &kBatch ? "p_value.tsv, batch" : "p_value.tsv, exact");
  }
}

TEST(Library, DistributionFunctionsTakeAnyRsq) {
  EXPECT_EQ(rhosq::cdf(-0.5, 40, 3, 0.2).value, 0.0);
  EXPECT_EQ(rhosq::cdf(1.5, 40, 3, 0.2).value, 1.0);
  EXPECT_EQ(rhosq::sf(-0.5, 40, 3, 0.2).value, 1.0);
  EXPECT_EQ(rhosq::sf(1.5, 40, 3, 0.2, kFast).value, 0.0);
  EXPECT_EQ(rhosq::cdf(0.0, 40, 3, 0.2).value, 0.0);
  const double below = rhosq::cdf(0.4, 40, 3, 0.2, kBatch).value;
  EXPECT_TRUE(same_bits(rhosq::sf(0.4, 40, 3, 0.2, kBatch).value, 1.0 - below));
}

TEST(Library, InvalidArgumentsAreNamed) {
  struct Case { std::function<rhosq::Value()> call; const char* message; };
  const Case cases[] = {
      {[] { return rhosq::cdf(0.3, 40, 3, -0.1); }, "rho2 = -0.1: must be at least 0 and below 1"},
      {[] { return rhosq::cdf(0.3, 40, 3, 1.0); }, "rho2 = 1: must be at least 0 and below 1"},
      {[] { return rhosq::cdf(NAN, 40, 3, 0.2); }, "rsq = nan: must be a number"},
      {[] { return rhosq::sf(0.3, 4, 3, 0.2); }, "n = 4: must be a whole number from 5 to 10000000 (at least predictors + 2)"},
      {[] { return rhosq::cdf(0.3, 40, 0, 0.2); }, "predictors = 0: must be a whole number from 1 to 1000"},
      {[] { return rhosq::quantile(1.0, 40, 3, 0.2); }, "p = 1: must be above 0 and below 1"},
      {[] { return rhosq::interval(1.3, 40, 3, 0.95).lower; }, "rsq = 1.3: must be between 0 and 1"},
      {[] { return rhosq::interval(0.3, 40, 3, 0.0).bound; }, "conf = 0: must be above 0 and below 1"},
      {[] { return rhosq::power(40, 3, 0.2, 0.0, 1.5); }, "alpha = 1.5: must be above 0 and below 1"},
      {[] { return rhosq::power(40, 3, 0.2, -1.0, 0.05); },
       "rho2_null = -1: must be at least 0 and below 1"},
      {[] { return rhosq::p_value(-0.1, 40, 3); }, "rsq = -0.1: must be between 0 and 1"},
      {[] { return rhosq::cdf(0.3, 40, 3, 0.2, Options{Method::batch, {}, 0, -1.0}); },
       "max_seconds = -1: must be at least 0"},
      {[] { return rhosq::quantile(0.3, 40, 3, 0.2, Options{Method::fast, {}, 0, NAN}); },
       "max_seconds = nan: must be at least 0"},
  };
  for (const Case& c : cases) {
    const rhosq::Value v = c.call();
    EXPECT_EQ(v.status, Status::invalid_argument);
    EXPECT_EQ(v.message, c.message);
    EXPECT_TRUE(std::isnan(v.value));
  }
  const rhosq::SampleSize size = rhosq::sample_size(0, 0.2, 0.0, 0.05, 0.8, kBatch);
  EXPECT_EQ(size.status, Status::invalid_argument);
  EXPECT_EQ(size.message, "predictors = 0: must be a whole number from 1 to 149997 with the batch and fast methods");
  EXPECT_EQ(rhosq::sample_size(4, 0.2, 0.0, 0.05, 1.0).message, "power = 1: must be above 0 and below 1");
}

// Results that are not valid carry a status and no number.
TEST(Library, StatusesInsteadOfSentinels) {
  const rhosq::SampleSize unreachable = rhosq::sample_size(2, 1e-7, 0.0, 0.05, 0.5, kFast);
  EXPECT_EQ(unreachable.status, Status::range_edge);
  EXPECT_EQ(unreachable.n, 0);
  EXPECT_TRUE(std::isnan(unreachable.power));
  EXPECT_EQ(unreachable.message, "no sample size up to 150000 cases reaches the power");

  const rhosq::Interval perfect = rhosq::interval(1.0, 50, 4, 0.95);
  for (const rhosq::Value* end : {&perfect.lower, &perfect.upper, &perfect.bound}) {
    EXPECT_EQ(end->status, Status::range_edge);
    EXPECT_TRUE(std::isnan(end->value));
  }
  EXPECT_EQ(perfect.p_level.status, Status::ok);
  EXPECT_EQ(perfect.p_level.value, 0.0);

  // An end that RHO2 = 0 already meets is 0, valid.
  const rhosq::Interval small = rhosq::interval(0.01, 50, 4, 0.95);
  EXPECT_EQ(small.lower.value, 0.0);
  EXPECT_EQ(small.lower.status, Status::ok);
}

// Where the series' sum rounds past 1 the batch method has no probability
// to give: at RHO2 = 1e-9 with 10^6 cases, P(RSQUARE <= 0.999) is 1 to
// within 1e-300, yet the series sums to 1 + 1.4e-11.
TEST(Library, BatchValuesOutsideTheUnitRangeAreRefused) {
  const rhosq::Value summed = rhosq::cdf(0.999, 1000000, 2, 1e-9, kBatch);
  EXPECT_EQ(summed.status, Status::not_converged);
  EXPECT_TRUE(std::isnan(summed.value));
  EXPECT_EQ(summed.message, "the routines' value 1.000000000014141 lies outside [0, 1]");
  EXPECT_EQ(rhosq::sf(0.999, 1000000, 2, 1e-9, kBatch).status, Status::not_converged);
  EXPECT_EQ(rhosq::cdf(0.999, 1000000, 2, 1e-9).value, 1.0);
  EXPECT_EQ(rhosq::sf(0.999, 1000000, 2, 1e-9).value, 0.0);
}

// Every call of the batch and fast methods ends by its time limit: near
// RSQUARE = 1 the batch interval's searches would sum 10^7 terms per
// evaluation for many minutes.
TEST(Library, BatchCallsEndAtTheirTimeLimit) {
  Options patient_for_a_moment{Method::batch, {}, 0, 0.25};
  const rhosq::Interval ci = rhosq::interval(0.99999, 100, 4, 0.95, patient_for_a_moment);
  for (const rhosq::Value* end : {&ci.lower, &ci.upper, &ci.bound, &ci.p_level}) {
    EXPECT_EQ(end->status, Status::iteration_limit);
    EXPECT_EQ(end->message, "the call reached its time limit of 0.25 s");
    EXPECT_TRUE(std::isnan(end->value));
  }
  // Searches of the fast method and the sample-size search's trials too.
  patient_for_a_moment.method = Method::fast;
  patient_for_a_moment.max_seconds = 1e-300;
  EXPECT_EQ(rhosq::quantile(0.5, 40, 3, 0.2, patient_for_a_moment).status,
            Status::iteration_limit);
  EXPECT_EQ(rhosq::sample_size(4, 0.1, 0.0, 0.05, 0.8, patient_for_a_moment).status,
            Status::iteration_limit);
  // A limit that is not reached changes no bit.
  const Options unhurried{Method::batch, {}, 0, 1e30};
  EXPECT_TRUE(same_bits(rhosq::interval(0.3, 50, 4, 0.95, unhurried).upper.value,
                        rhosq::interval(0.3, 50, 4, 0.95, kBatch).upper.value));
}

// A report that would end a batch run comes back as a status, even on a
// thread where the batch ending is installed (this test program's main
// installs it: had it run, the process would have ended).
TEST(Library, HostSurvivesMathematicalErrors) {
  using Body = std::function<void(const rhosq::detail::Deadline&)>;
  for (const Body& body : std::vector<Body>{[](auto&) { rt::log10(0.0); },
                                            [](auto&) { rt::sqrt(-1.0); },
                                            [](auto&) { rt::exp(1000.0); }}) {
    const auto failure = rhosq::detail::guarded(kExact, body);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->status, Status::math_error);
    EXPECT_TRUE(failure->message.starts_with("run-time error M620")) << failure->message;
  }
  EXPECT_EQ(rhosq::detail::guarded(kExact, [](auto&) { rt::log10(0.0); })->message,
            "run-time error M6202: MATH\n- log10: SING error");
  // Every request of the batch program that ends a run with a mathematical
  // error is refused by the checks before anything is computed.
  EXPECT_EQ(rhosq::cdf(0.3, 40, 3, -0.2).status, Status::invalid_argument);
  EXPECT_EQ(rhosq::cdf(0.3, 40, 3, 1.0).status, Status::invalid_argument);
  EXPECT_EQ(rhosq::quantile(0.5, 4, 3, 0.2).status, Status::invalid_argument);
}

TEST(Library, ProgressAndCancellation) {
  std::vector<rhosq::Progress::Kind> kinds;
  Options watched;
  watched.progress = [&kinds](const rhosq::Progress& p) {
    kinds.push_back(p.kind);
    return true;
  };
  watched.method = Method::batch;
  const rhosq::Interval ci = rhosq::interval(0.3, 50, 4, 0.95, watched);
  EXPECT_TRUE(same_bits(ci.upper.value, rhosq::interval(0.3, 50, 4, 0.95, kBatch).upper.value));
  const auto count = [&kinds](rhosq::Progress::Kind kind) {
    return std::count(kinds.begin(), kinds.end(), kind);
  };
  EXPECT_EQ(count(rhosq::Progress::Kind::search_start), 6);
  EXPECT_GT(count(rhosq::Progress::Kind::search_step), 6);
  EXPECT_GT(count(rhosq::Progress::Kind::series_terms), 0);

  int calls = 0;
  Options impatient;
  impatient.method = Method::batch;
  impatient.progress = [&calls](const rhosq::Progress&) { return ++calls < 3; };
  const rhosq::Value stopped = rhosq::cdf(0.9, 100000, 4, 0.9, impatient);
  EXPECT_EQ(stopped.status, Status::cancelled);
  EXPECT_TRUE(std::isnan(stopped.value));
  EXPECT_EQ(calls, 3);
}

// Calls from eight threads at once give the bits of calls one at a time.
TEST(Library, ThreadSafe) {
  const auto work = [](int k) {
    std::vector<double> values;
    for (int i = 0; i < 6; ++i) {
      const int n = 30 + 17 * ((k + i) % 6);
      values.push_back(rhosq::cdf(0.3, n, 3, 0.2).value);
      values.push_back(rhosq::quantile(0.9, n, 3, 0.1, kFast).value);
      values.push_back(rhosq::interval(0.35, n, 3, 0.95).upper.value);
      values.push_back(rhosq::interval(0.35, n, 3, 0.95, kBatch).lower.value);
      values.push_back(rhosq::power(n, 3, 0.2, 0.0, 0.05).value);
    }
    return values;
  };
  std::vector<std::vector<double>> alone(8), together(8);
  for (int k = 0; k < 8; ++k) alone[k] = work(k);
  std::vector<std::thread> threads;
  for (int k = 0; k < 8; ++k) threads.emplace_back([&, k] { together[k] = work(k); });
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 8; ++k) {
    ASSERT_EQ(alone[k].size(), together[k].size());
    for (std::size_t i = 0; i < alone[k].size(); ++i) {
      EXPECT_TRUE(same_bits(alone[k][i], together[k][i])) << k << " " << i;
    }
  }
}

TEST(Library, Version) { EXPECT_STREQ(rhosq::version(), QZ_VERSION); }

}  // namespace
