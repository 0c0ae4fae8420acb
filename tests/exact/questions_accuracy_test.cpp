// Accuracy of the questions answered from the exact distribution of
// RSQUARE against the 50-digit tables of tests/data (made by
// make_exact_tables.py there), every call with the default budget:
// percentage points and the ends of the interval for RHO2 to a relative
// 1e-10 of the answer, the power to 1e-11, and every sample size exact.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "exact/accuracy.h"
#include "exact/questions.h"
#include "support/reference_table.h"

namespace {

using namespace accuracy;
using rhosq::exact::Budget;
using rhosq::exact::Design;

// The answers to the questions, each over its table, evaluated once per
// process; the interval's three ends and the power count as central.
struct Answers {
  // lower, upper and bound are filled together from one interval call per row, so they have equal
  // sizes and matching indices.
  Samples quantile, isf, lower, upper, bound, power;
  // A sample size is a whole number that is either right or wrong, so only a row count and the
  // text of each wrong row are kept, not errors.
  std::size_t sample_sizes = 0;
  std::vector<std::string> wrong_sample_sizes;
};

const Answers& answers() {
  static const Answers all = [] {
    Answers out;
    for (const reference::PointRow& row : reference::rsquare_points()) {
      Budget budget;
      const Design design{row.n, row.k};
      // row.upper says which tail the probability refers to: isf inverts the upper one, quantile
      // the lower one. The same flag picks the label, the region and the vector below.
      const Value value = row.upper
                              ? rhosq::exact::isf(row.probability, row.rho2, design, budget)
                              : rhosq::exact::quantile(row.probability, row.rho2, design, budget);
      std::ostringstream where;
      where.precision(17);
      where << "n = " << row.n << ", k = " << row.k << ", rho2 = " << row.rho2
            << (row.upper ? ", q = " : ", p = ") << row.probability;
      // The region follows from the probability asked for, not from the size of the answer. With
      // 1e-4 a row counts as a tail, with 0.05 as central; tiny is not used, since answer_error
      // compares values and not logarithms.
      const Region region = row.probability < kTail ? (row.upper ? upper_tail : lower_tail)
                                                     : central;
      (row.upper ? out.isf : out.quantile)
          .push_back({answer_error(value, row.point), row.n, region, row.line, where.str()});
    }
    for (const reference::IntervalRow& row : reference::rho2_interval()) {
      Budget budget;
      // One call yields all three ends, and each is judged on its own: an end that is not ok gets
      // an infinite error without touching the other two.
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
      // Counted before the check, so this is the total of rows and the wrong ones are a subset of
      // it.
      ++out.sample_sizes;
      // A row passes only if the answer is bracketed: for a true n of 50, size.n must be 50 and
      // n_below 49, with the target above the power at 49 and no higher than the power at 50. The
      // two relative errors then tie these powers to the table. A NaN power fails, since
      // comparisons with it are false.
      const bool exact = size.ok() && size.n == row.n && size.n_below == row.n - 1 &&
                         size.power >= row.target && size.power_below < row.target &&
                         relative_error(size.power, row.power_n) <= kPowerTolerance &&
                         relative_error(size.power_below, row.power_n_minus_1) <= kPowerTolerance;
      if (!exact) {
        // The text is built for wrong rows alone and sets each computed figure beside the true
        // one, so a failure shows whether n or only a power is off.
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

TEST(QuestionsAccuracy, PercentagePoints) {
  // The two sizes are added because each row of the points table goes to just one of the vectors.
  ASSERT_GT(answers().quantile.size() + answers().isf.size(), 300u);
  // A single range covers every n here, as the answers have one tolerance for all designs, unlike
  // the cdf, sf and pdf.
  expect_within("quantile", answers().quantile, 0, rhosq::exact::kLargestN, kAnswerTolerance);
  expect_within("isf", answers().isf, 0, rhosq::exact::kLargestN, kAnswerTolerance);
}

TEST(QuestionsAccuracy, IntervalAndBound) {
  // Checking lower is enough for all three, since each row of the table adds one sample to each
  // vector.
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
  // At most kRowsShown wrong rows are printed; the count after the loop still reports how many
  // there are in total.
  for (std::size_t i = 0; i < answers().wrong_sample_sizes.size() && i < kRowsShown; ++i)
    ADD_FAILURE() << answers().wrong_sample_sizes[i];
  EXPECT_EQ(answers().wrong_sample_sizes.size(), 0u) << "sample sizes not exact";
}

}  // namespace

// Defined outside the unnamed namespace because accuracy.h declares it in namespace accuracy and
// the page's test calls it from another source file. It can still use answers(), which is visible
// through the rest of this file.
std::string accuracy::questions_section() {
  std::ostringstream out;
  out << "\n## Questions\n\n"
         "Points in the tails are those of probability below 1e-3; the error is that of the\n"
         "answer (the point r, the end of the interval for RHO2, the power).\n\n"
         "| Answer | Designs | Region | Rows | Largest | (eps) | Median | (eps) |\n"
         "|---|---|---|---|---|---|---|---|\n";
  const Answers& a = answers();
  // The order of these calls is the order of the lines on the page, and the names are printed as
  // given, so changing either makes the committed page differ until it is written again.
  table_lines(out, "quantile", a.quantile);
  table_lines(out, "isf", a.isf);
  table_lines(out, "interval, lower end", a.lower);
  table_lines(out, "interval, upper end", a.upper);
  table_lines(out, "lower bound", a.bound);
  table_lines(out, "power", a.power);
  // The unsigned subtraction can't wrap, because a row adds at most one entry to the wrong list:
  // 120 rows with 2 wrong print as 118 of 120.
  out << "\nSample size: " << a.sample_sizes - a.wrong_sample_sizes.size() << " of "
      << a.sample_sizes << " rows exact (the same n, the power at n - 1 below the target).\n";
  return out.str();
}

