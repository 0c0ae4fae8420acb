// Accuracy of the exact distribution of RSQUARE and of the questions
// answered from it, against the 50-digit tables of tests/data (made by
// make_exact_tables.py there), every call with the default budget.
//
// The error of a value is relative, |computed - truth| / |truth|; where the
// true value lies below the smallest normal double, it is the difference of
// the logarithms, which is the relative error of the value itself.  A value
// that is exactly 0 or infinite must be so.  Each test reports its largest
// error with its row.
//
// With RHOSQ_ACCURACY_TABLE naming a file, the table of the documentation
// (doc/accuracy.md) is written there; without it, the committed page is
// checked to be the current one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "exact/questions.h"
#include "exact/rsquare.h"
#include "support/reference_table.h"

namespace {

using rhosq::exact::Budget;
using rhosq::exact::Design;
using rhosq::exact::Value;

constexpr std::int32_t kModerateN = 100'000;
constexpr double kModerateTolerance = 1e-12;   // cdf, sf and pdf for n <= kModerateN
constexpr double kLargeTolerance = 1e-10;      // cdf, sf and pdf up to kLargestN
constexpr double kAnswerTolerance = 1e-10;     // points and the ends of intervals
constexpr double kPowerTolerance = 1e-11;
constexpr long double kTail = 1e-3;            // a row lies in a tail below it
constexpr long double kTiny = 1e-300;          // the region compared by logarithms
constexpr long double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
constexpr std::size_t kRowsShown = 10;         // failing rows listed beyond the largest

// Where a row lies for the documentation's table.
enum Region { central, lower_tail, upper_tail, tiny, kRegions };
constexpr std::array<const char*, kRegions> kRegionNames = {
    "central", "lower tail (cdf < 1e-3)", "upper tail (sf < 1e-3)", "below 1e-300 (logs)"};

struct Sample {
  long double error;
  std::int32_t n;
  Region region;
  int line;
  std::string row;
};
using Samples = std::vector<Sample>;

long double relative_error(long double computed, long double truth) {
  if (computed == truth) return 0;   // also 0 and inf where they are exact
  if (truth == 0 || std::isinf(truth) || std::isnan(computed)) return kInfinity;
  return std::fabs(computed - truth) / std::fabs(truth);
}

long double value_error(const Value& computed, long double truth, long double log_truth) {
  if (!computed.ok()) return kInfinity;
  const bool underflows = truth == 0 && std::isfinite(log_truth);
  if (underflows) return std::fabs(static_cast<long double>(computed.log_value) - log_truth);
  return relative_error(computed.value, truth);
}

long double answer_error(const Value& computed, long double truth) {
  return computed.ok() ? relative_error(computed.value, truth) : kInfinity;
}

std::string describe(const reference::ExactRow& row) {
  std::ostringstream out;
  out.precision(17);
  out << "n = " << row.n << ", k = " << row.k << ", r = " << row.r << ", rho2 = " << row.rho2;
  return out.str();
}

// cdf, sf and pdf over rsquare_exact.tsv, evaluated once per process.
enum Function { cdf, sf, pdf, kFunctions };
constexpr std::array<const char*, kFunctions> kFunctionNames = {"cdf", "sf", "pdf"};

const std::array<Samples, kFunctions>& distribution_errors() {
  static const std::array<Samples, kFunctions> errors = [] {
    std::array<Samples, kFunctions> all;
    for (const reference::ExactRow& row : reference::rsquare_exact()) {
      const Design design{row.n, row.k};
      const Region tail = row.log_cdf < std::log(kTail)  ? lower_tail
                          : row.log_sf < std::log(kTail) ? upper_tail
                                                          : central;
      const std::array<long double, kFunctions> truth = {row.cdf, row.sf, row.pdf};
      const std::array<long double, kFunctions> log_truth = {row.log_cdf, row.log_sf,
                                                             row.log_pdf};
      for (int f = 0; f < kFunctions; ++f) {
        Budget budget;
        const Value value = f == cdf  ? rhosq::exact::cdf(row.r, row.rho2, design, budget)
                            : f == sf ? rhosq::exact::sf(row.r, row.rho2, design, budget)
                                      : rhosq::exact::pdf(row.r, row.rho2, design, budget);
        const Region region = log_truth[f] < std::log(kTiny) ? tiny : tail;
        all[f].push_back({value_error(value, truth[f], log_truth[f]), row.n, region, row.line,
                          describe(row)});
      }
    }
    return all;
  }();
  return errors;
}

// The answers to the questions, each over its table, evaluated once per
// process; the interval's three ends and the power count as central.
struct Answers {
  Samples quantile, isf, lower, upper, bound, power;
  std::size_t sample_sizes = 0;
  std::vector<std::string> wrong_sample_sizes;
};

const Answers& answers() {
  static const Answers all = [] {
    Answers out;
    for (const reference::PointRow& row : reference::rsquare_points()) {
      Budget budget;
      const Design design{row.n, row.k};
      const Value value = row.upper
                              ? rhosq::exact::isf(row.probability, row.rho2, design, budget)
                              : rhosq::exact::quantile(row.probability, row.rho2, design, budget);
      std::ostringstream where;
      where.precision(17);
      where << "n = " << row.n << ", k = " << row.k << ", rho2 = " << row.rho2
            << (row.upper ? ", q = " : ", p = ") << row.probability;
      const Region region = row.probability < kTail ? (row.upper ? upper_tail : lower_tail)
                                                     : central;
      (row.upper ? out.isf : out.quantile)
          .push_back({answer_error(value, row.point), row.n, region, row.line, where.str()});
    }
    for (const reference::IntervalRow& row : reference::rho2_interval()) {
      Budget budget;
      const auto ends = rhosq::exact::interval(row.rsq, Design{row.n, row.k}, row.conf, budget);
      std::ostringstream where;
      where.precision(17);
      where << "n = " << row.n << ", k = " << row.k << ", rsq = " << row.rsq
            << ", conf = " << row.conf;
      out.lower.push_back({answer_error(ends.lower, row.lower), row.n, central, row.line,
                           where.str()});
      out.upper.push_back({answer_error(ends.upper, row.upper), row.n, central, row.line,
                           where.str()});
      out.bound.push_back({answer_error(ends.bound, row.bound), row.n, central, row.line,
                           where.str()});
    }
    for (const reference::PowerRow& row : reference::power()) {
      Budget budget;
      const Value value = rhosq::exact::power(Design{row.n, row.k}, row.rho2, row.alpha,
                                              row.rho2_null, budget);
      std::ostringstream where;
      where.precision(17);
      where << "n = " << row.n << ", k = " << row.k << ", rho2 = " << row.rho2
            << ", alpha = " << row.alpha << ", rho2_null = " << row.rho2_null;
      out.power.push_back({answer_error(value, row.power), row.n, central, row.line,
                           where.str()});
    }
    for (const reference::SampleSizeRow& row : reference::sample_size()) {
      Budget budget;
      const auto size = rhosq::exact::sample_size(row.k, row.rho2, row.alpha, row.target,
                                                  row.rho2_null, budget);
      ++out.sample_sizes;
      const bool exact = size.ok() && size.n == row.n && size.n_below == row.n - 1 &&
                         size.power >= row.target && size.power_below < row.target &&
                         relative_error(size.power, row.power_n) <= kPowerTolerance &&
                         relative_error(size.power_below, row.power_n_minus_1) <= kPowerTolerance;
      if (!exact) {
        std::ostringstream where;
        where.precision(17);
        where << "line " << row.line << ": k = " << row.k << ", rho2 = " << row.rho2
              << ", alpha = " << row.alpha << ", target = " << row.target
              << ", rho2_null = " << row.rho2_null << ": n = " << size.n << " (true " << row.n
              << "), power " << size.power << " (true " << static_cast<double>(row.power_n)
              << "), at n - 1 " << size.power_below << " (true "
              << static_cast<double>(row.power_n_minus_1) << ")";
        out.wrong_sample_sizes.push_back(where.str());
      }
    }
    return out;
  }();
  return all;
}

// Checks the rows of `samples` with n in [n_from, n_to] against `tolerance`,
// and reports the largest error and the failing rows.
void expect_within(const std::string& name, const Samples& samples, std::int32_t n_from,
                   std::int32_t n_to, double tolerance) {
  std::vector<const Sample*> band;
  for (const Sample& s : samples)
    if (n_from <= s.n && s.n <= n_to) band.push_back(&s);
  if (band.empty()) return;
  std::sort(band.begin(), band.end(),
            [](const Sample* x, const Sample* y) { return x->error > y->error; });
  std::ostringstream text;
  text << name << " for " << n_from << " <= n <= " << n_to << ": largest relative error "
       << static_cast<double>(band.front()->error) << " at line " << band.front()->line << " ("
       << band.front()->row << ") over " << band.size() << " rows";
  std::cout << text.str() << '\n';
  testing::Test::RecordProperty(name + "_" + std::to_string(n_to), text.str());
  for (std::size_t i = 0; i < band.size() && i < kRowsShown; ++i)
    EXPECT_LE(band[i]->error, tolerance)
        << name << " at line " << band[i]->line << " (" << band[i]->row << ")";
  const auto failing = std::count_if(band.begin(), band.end(), [&](const Sample* s) {
    return !(s->error <= tolerance);
  });
  EXPECT_EQ(failing, 0) << name << ": rows beyond " << tolerance << " (the largest shown)";
}

TEST(DistributionAccuracy, AgainstReferenceTable) {
  const auto& errors = distribution_errors();
  ASSERT_GT(errors[cdf].size(), 2000u);
  for (int f = 0; f < kFunctions; ++f) {
    expect_within(kFunctionNames[f], errors[f], 0, kModerateN, kModerateTolerance);
    expect_within(kFunctionNames[f], errors[f], kModerateN + 1, rhosq::exact::kLargestN,
                  kLargeTolerance);
  }
}

TEST(QuestionsAccuracy, PercentagePoints) {
  ASSERT_GT(answers().quantile.size() + answers().isf.size(), 300u);
  expect_within("quantile", answers().quantile, 0, rhosq::exact::kLargestN, kAnswerTolerance);
  expect_within("isf", answers().isf, 0, rhosq::exact::kLargestN, kAnswerTolerance);
}

TEST(QuestionsAccuracy, IntervalAndBound) {
  ASSERT_GT(answers().lower.size(), 200u);
  expect_within("interval lower end", answers().lower, 0, rhosq::exact::kLargestN,
                kAnswerTolerance);
  expect_within("interval upper end", answers().upper, 0, rhosq::exact::kLargestN,
                kAnswerTolerance);
  expect_within("lower bound", answers().bound, 0, rhosq::exact::kLargestN, kAnswerTolerance);
}

TEST(QuestionsAccuracy, Power) {
  ASSERT_GT(answers().power.size(), 200u);
  expect_within("power", answers().power, 0, rhosq::exact::kLargestN, kPowerTolerance);
}

// The sample size is exact: the same n, its power reaching the target and
// that of n - 1 falling short, both powers to kPowerTolerance.
TEST(QuestionsAccuracy, SampleSizeIsExact) {
  ASSERT_GT(answers().sample_sizes, 100u);
  for (std::size_t i = 0; i < answers().wrong_sample_sizes.size() && i < kRowsShown; ++i)
    ADD_FAILURE() << answers().wrong_sample_sizes[i];
  EXPECT_EQ(answers().wrong_sample_sizes.size(), 0u) << "sample sizes not exact";
}

// --- the documentation's table ---------------------------------------------

struct Band {
  const char* name;
  std::int32_t n_from, n_to;
};
constexpr Band kBands[] = {{"n <= 100", 0, 100},
                           {"100 < n <= 10^5", 101, 100'000},
                           {"10^5 < n <= 10^7", 100'001, rhosq::exact::kLargestN}};

std::string figure(long double error) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", static_cast<double>(error));
  return text;
}

// One line per band and region that holds rows: rows, largest and median
// error, each also in units of epsilon.
void table_lines(std::ostringstream& out, const std::string& name, const Samples& samples) {
  for (const Band& band : kBands)
    for (int region = 0; region < kRegions; ++region) {
      std::vector<long double> errors;
      for (const Sample& s : samples)
        if (band.n_from <= s.n && s.n <= band.n_to && s.region == region)
          errors.push_back(s.error);
      if (errors.empty()) continue;
      std::sort(errors.begin(), errors.end());
      const long double largest = errors.back();
      const long double median = errors[(errors.size() - 1) / 2];
      out << "| " << name << " | " << band.name << " | " << kRegionNames[region] << " | "
          << errors.size() << " | " << figure(largest) << " | " << figure(largest / kEpsilon)
          << " | " << figure(median) << " | " << figure(median / kEpsilon) << " |\n";
    }
}

std::string accuracy_page() {
  std::ostringstream out;
  out << "# Accuracy of the exact distribution of RSQUARE\n\n"
         "Errors of `rhosq::exact` against the 50-digit tables of `tests/data` (made by\n"
         "`make_exact_tables.py`), every call with the default budget. The error is relative,\n"
         "|computed - truth| / |truth|, and also given in units of epsilon = 2^-52 (about\n"
         "2.2e-16); where the true value lies below the smallest normal double it is the\n"
         "difference of the natural logarithms. A row lies in the lower tail where its cdf is\n"
         "below 1e-3, in the upper tail where its sf is, and below 1e-300 where the function's\n"
         "own value is. Written by `make accuracy-table` from `tests/exact/accuracy_test.cpp`,\n"
         "which also checks that this page is current.\n\n"
         "## Distribution\n\n"
         "| Function | Designs | Region | Rows | Largest | (eps) | Median | (eps) |\n"
         "|---|---|---|---|---|---|---|---|\n";
  const auto& errors = distribution_errors();
  for (int f = 0; f < kFunctions; ++f) table_lines(out, kFunctionNames[f], errors[f]);
  out << "\n## Questions\n\n"
         "Points in the tails are those of probability below 1e-3; the error is that of the\n"
         "answer (the point r, the end of the interval for RHO2, the power).\n\n"
         "| Answer | Designs | Region | Rows | Largest | (eps) | Median | (eps) |\n"
         "|---|---|---|---|---|---|---|---|\n";
  const Answers& a = answers();
  table_lines(out, "quantile", a.quantile);
  table_lines(out, "isf", a.isf);
  table_lines(out, "interval, lower end", a.lower);
  table_lines(out, "interval, upper end", a.upper);
  table_lines(out, "lower bound", a.bound);
  table_lines(out, "power", a.power);
  out << "\nSample size: " << a.sample_sizes - a.wrong_sample_sizes.size() << " of "
      << a.sample_sizes << " rows exact (the same n, the power at n - 1 below the target).\n";
  return out.str();
}

TEST(AccuracyTable, DocumentIsCurrent) {
  const std::string page = accuracy_page();
  if (const char* target = std::getenv("RHOSQ_ACCURACY_TABLE")) {
    std::ofstream(target) << page;
    std::cout << "wrote " << target << '\n';
    return;
  }
  std::ifstream in(std::string(QZ_DOC_DIR) + "/accuracy.md");
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(committed.str(), page) << "doc/accuracy.md is not current: run make accuracy-table";
}

}  // namespace
