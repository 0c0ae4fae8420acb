// Accuracy of the exact distribution of RSQUARE against the 50-digit table
// tests/data/rsquare_exact.tsv (made by make_exact_tables.py there), every
// call with the default budget: cdf, sf and pdf to a relative 1e-12 for
// n <= 10^5 and 1e-10 up to 10^7, by logarithms where the true value
// underflows (accuracy.h).
//
// With RHOSQ_ACCURACY_TABLE naming a file, the accuracy page of the
// documentation (doc/accuracy.md) is written there; without it, the
// committed page is checked to be the current one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "exact/rsquare.h"
#include "exact/accuracy.h"
#include "support/reference_table.h"

namespace {

using namespace accuracy;
using rhosq::exact::Budget;
using rhosq::exact::Design;

// Seventeen significant digits let a double be read back exactly, so a row named in a failure can
// be rerun with the very same r and rho2.
std::string describe(const reference::ExactRow& row) {
  std::ostringstream out;
  out.precision(17);
  out << "n = " << row.n << ", k = " << row.k << ", r = " << row.r << ", rho2 = " << row.rho2;
  return out.str();
}

// cdf, sf and pdf over rsquare_exact.tsv, evaluated once per process.
enum Function { cdf, sf, pdf, kFunctions };
// Indexed by Function, so the names must stay in the enum's order; the arrays truth and log_truth
// below rely on that order too.
constexpr std::array<const char*, kFunctions> kFunctionNames = {"cdf", "sf", "pdf"};

// The static local is filled on the first call and then shared, so the tolerance test and the page
// read the same samples whichever runs first.
const std::array<Samples, kFunctions>& distribution_errors() {
  static const std::array<Samples, kFunctions> errors = [] {
    std::array<Samples, kFunctions> all;
    for (const reference::ExactRow& row : reference::rsquare_exact()) {
      const Design design{row.n, row.k};
      // The tail is chosen from the logarithms, which still tell rows apart where the cdf or sf
      // itself underflows. With log(1e-3) about -6.91, a row of log_cdf = -8 lies in the lower
      // tail.
      const Region tail = row.log_cdf < std::log(kTail)  ? lower_tail
                          : row.log_sf < std::log(kTail) ? upper_tail
                                                          : central;
      const std::array<long double, kFunctions> truth = {row.cdf, row.sf, row.pdf};
      const std::array<long double, kFunctions> log_truth = {row.log_cdf, row.log_sf,
                                                             row.log_pdf};
      for (int f = 0; f < kFunctions; ++f) {
        // A fresh budget for each call keeps the terms spent on one function from shortening the
        // next.
        Budget budget;
        const Value value = f == cdf  ? rhosq::exact::cdf(row.r, row.rho2, design, budget)
                            : f == sf ? rhosq::exact::sf(row.r, row.rho2, design, budget)
                                      : rhosq::exact::pdf(row.r, row.rho2, design, budget);
        // The region is set per function, not per row. With log(1e-300) about -690.8, a row of
        // log_cdf = -800 counts as tiny for the cdf, while its sf, close to 1, stays under the
        // lower tail.
        const Region region = log_truth[f] < std::log(kTiny) ? tiny : tail;
        all[f].push_back({value_error(value, truth[f], log_truth[f]), row.n, region, row.line,
                          describe(row)});
      }
    }
    return all;
  }();
  return errors;
}

TEST(DistributionAccuracy, AgainstReferenceTable) {
  const auto& errors = distribution_errors();
  // expect_within returns silently when no row falls in its range, so a short or empty table has
  // to be caught here.
  ASSERT_GT(errors[cdf].size(), 2000u);
  for (int f = 0; f < kFunctions; ++f) {
    // The two ranges meet at kModerateN and kModerateN + 1, so no row is held to both tolerances.
    expect_within(kFunctionNames[f], errors[f], 0, kModerateN, kModerateTolerance);
    expect_within(kFunctionNames[f], errors[f], kModerateN + 1, rhosq::exact::kLargestN,
                  kLargeTolerance);
  }
}

std::string accuracy_page() {
  std::ostringstream out;
  out << "# Accuracy of the exact distribution of RSQUARE\n\n"
         "Errors of `rhosq::exact` against the 50-digit tables of `tests/data` (made by\n"
         "`make_exact_tables.py`), every call with the default budget. The error is relative,\n"
         "|computed - truth| / |truth|, and also given in units of epsilon = 2^-52 (about\n"
         "2.2e-16); where the true value lies below the smallest normal double it is the\n"
         "difference of the natural logarithms beyond epsilon |log|, the rounding of the double\n"
         "that holds the logarithm. A row lies in the lower tail where its cdf is\n"
         "below 1e-3, in the upper tail where its sf is, and below 1e-300 where the function's\n"
         "own value is. Written by `make accuracy-table` from `tests/exact/accuracy_test.cpp`,\n"
         "which also checks that this page is current.\n\n"
         "## Distribution\n\n"
         "| Function | Designs | Region | Rows | Largest | (eps) | Median | (eps) |\n"
         "|---|---|---|---|---|---|---|---|\n";
  const auto& errors = distribution_errors();
  for (int f = 0; f < kFunctions; ++f) table_lines(out, kFunctionNames[f], errors[f]);
  // Defined in questions_accuracy_test.cpp, so both files must be linked into one test program;
  // the call evaluates the question tables if no test has done so yet.
  out << accuracy::questions_section();
  return out.str();
}
TEST(AccuracyTable, DocumentIsCurrent) {
  const std::string page = accuracy_page();
  if (const char* target = std::getenv("RHOSQ_ACCURACY_TABLE")) {
    std::ofstream(target) << page;
    std::cout << "wrote " << target << '\n';
    return;
  }
  // If the page can't be opened, committed stays empty and the comparison below fails, as it does
  // for an outdated page.
  std::ifstream in(std::string(QZ_DOC_DIR) + "/accuracy.md");
  std::stringstream committed;
  committed << in.rdbuf();
  // The match is character for character, so a change to the wording, the row counts or the second
  // digit of a figure calls for writing the page again.
  EXPECT_EQ(committed.str(), page) << "doc/accuracy.md is not current: run make accuracy-table";
}

}  // namespace
