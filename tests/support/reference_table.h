// The reference tables of tests/data (made by make_reference_tables.py and
// make_exact_tables.py there): true values in 50-digit arithmetic, printed
// to 20 digits, for inputs that are doubles printed with 17 significant
// digits, so that the inputs read here are exactly those the values belong
// to.  QZ_TEST_DATA_DIR names the folder.
//
// Also the largest relative error over a table, reported with its row.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace reference {

// One true value and its complement 1 - value, each to 20 digits.
struct Truth {
  long double value, complement;
};

struct BetaRow {   // I_x(a, b)
  double x, a, b;
  Truth truth;
  int line;
};

struct NoncentralBetaRow {   // Poisson mixture with mean lambda / 2 of I_x(a + j, b)
  double x, a, b, lambda;
  Truth truth;
  int line;
};

struct RsquareRow {   // P(RSQUARE <= RSQ), or its noncentral-F approximation
  std::int32_t n, nvar;
  double rsq, rho2;
  Truth truth;
  int line;
};

// The exact distribution of RSQUARE for n cases and k predictors: each
// value with its natural logarithm.  A value below the smallest normal double
// is 0 in its column and carried by its logarithm; 0 with a logarithm of
// -inf is exactly 0.
struct ExactRow {
  std::int32_t n, k;
  double r, rho2;
  long double cdf, sf, pdf, log_cdf, log_sf, log_pdf;
  int line;
};

// The r at which P(RSQUARE <= r) (quantile) or P(RSQUARE > r) (isf) equals
// `probability`.
struct PointRow {
  std::int32_t n, k;
  double rho2;
  bool upper;   // isf
  double probability;
  long double point;
  int line;
};

// The interval for RHO2 from an observed rsq at level conf, and the one-sided
// lower bound; 0 where RHO2 = 0 already meets the level.
struct IntervalRow {
  std::int32_t n, k;
  double rsq, conf;
  long double lower, upper, bound;
  int line;
};

// The power of the level-alpha test of RHO2 = rho2_null when RHO2 = rho2.
struct PowerRow {
  std::int32_t n, k;
  double rho2, alpha, rho2_null;
  long double power;
  int line;
};

// The smallest n whose power reaches `target`, with the powers at n and
// n - 1.
struct SampleSizeRow {
  std::int32_t k;
  double rho2, alpha, target, rho2_null;
  std::int32_t n;
  long double power_n, power_n_minus_1;
  int line;
};

// A question at a population value near 0 (tiny_rho2.tsv): `argument` is
// RSQ (cdf), the probability (quantile) or ALPHA (power); `density` is that
// of RSQUARE at RSQ, at the quantile or at the critical value.
struct TinyRho2Row {
  std::int32_t n, nvar;
  double rho2;
  std::string question;
  double argument;
  long double value, density;
  int line;
};

namespace detail {

// The fields of every row below the header of `name`, whose header must be
// `header` (tab-separated).
inline std::vector<std::vector<std::string>> fields(const std::string& name,
                                                    const std::string& header) {
  const std::string path = std::string(QZ_TEST_DATA_DIR) + "/" + name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string line;
  if (!std::getline(in, line) || line != header)
    throw std::runtime_error(path + ": header is not \"" + header + "\"");
  std::vector<std::vector<std::string>> rows;
  const auto width = std::count(header.begin(), header.end(), '\t') + 1;
  while (std::getline(in, line)) {
    std::vector<std::string> row;
    std::istringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '\t')) row.push_back(part);
    if (static_cast<long>(row.size()) != width)
      throw std::runtime_error(path + ":" + std::to_string(rows.size() + 2) + ": malformed row");
    rows.push_back(row);
  }
  return rows;
}

inline double to_double(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (*end != '\0') throw std::runtime_error("not a number: " + text);
  return v;
}

// Also "inf" and "-inf"; a value below the range of a long double reads as 0.
inline long double to_long_double(const std::string& text) {
  char* end = nullptr;
  const long double v = std::strtold(text.c_str(), &end);
  if (*end != '\0') throw std::runtime_error("not a number: " + text);
  return v;
}

inline std::int32_t to_int(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') throw std::runtime_error("not an integer: " + text);
  return static_cast<std::int32_t>(v);
}

inline Truth truth(const std::vector<std::string>& row) {
  const std::size_t k = row.size();
  return {to_long_double(row[k - 2]), to_long_double(row[k - 1])};
}

inline std::vector<RsquareRow> rsquare(const std::string& name) {
  std::vector<RsquareRow> rows;
  int line = 1;
  for (const auto& f : fields(name, "N\tNVAR\tRSQ\tRHO2\tvalue\tcomplement"))
    rows.push_back({to_int(f[0]), to_int(f[1]), to_double(f[2]), to_double(f[3]), truth(f), ++line});
  return rows;
}

}  // namespace detail

inline std::vector<BetaRow> incomplete_beta() {
  std::vector<BetaRow> rows;
  int line = 1;
  for (const auto& f : detail::fields("incomplete_beta.tsv", "x\ta\tb\tvalue\tcomplement"))
    rows.push_back({detail::to_double(f[0]), detail::to_double(f[1]), detail::to_double(f[2]),
                    detail::truth(f), ++line});
  return rows;
}

inline std::vector<NoncentralBetaRow> noncentral_beta() {
  std::vector<NoncentralBetaRow> rows;
  int line = 1;
  for (const auto& f :
       detail::fields("noncentral_beta.tsv", "x\ta\tb\tlambda\tvalue\tcomplement"))
    rows.push_back({detail::to_double(f[0]), detail::to_double(f[1]), detail::to_double(f[2]),
                    detail::to_double(f[3]), detail::truth(f), ++line});
  return rows;
}

// P(RSQUARE <= RSQ) by its negative binomial mixture.
inline std::vector<RsquareRow> rsquare_cdf() { return detail::rsquare("rsquare_cdf.tsv"); }

// The exact value of the three-cumulant noncentral-F approximation.
inline std::vector<RsquareRow> rsquare_fast() { return detail::rsquare("rsquare_fast.tsv"); }

// P(RSQUARE > RSQ) under RHO2 = 0, the p-value (RHO2 is 0 in every row),
// with P(RSQUARE <= RSQ) as its complement.
inline std::vector<RsquareRow> p_value() {
  std::vector<RsquareRow> rows;
  int line = 1;
  for (const auto& f : detail::fields("p_value.tsv", "N\tNVAR\tRSQ\tvalue\tcomplement"))
    rows.push_back({detail::to_int(f[0]), detail::to_int(f[1]), detail::to_double(f[2]), 0.0,
                    detail::truth(f), ++line});
  return rows;
}

inline std::vector<ExactRow> rsquare_exact() {
  std::vector<ExactRow> rows;
  int line = 1;
  for (const auto& f : detail::fields("rsquare_exact.tsv",
                                      "n\tk\tr\trho2\tcdf\tsf\tpdf\tlog_cdf\tlog_sf\tlog_pdf")) {
    using detail::to_long_double;
    rows.push_back({detail::to_int(f[0]), detail::to_int(f[1]), detail::to_double(f[2]),
                    detail::to_double(f[3]), to_long_double(f[4]), to_long_double(f[5]),
                    to_long_double(f[6]), to_long_double(f[7]), to_long_double(f[8]),
                    to_long_double(f[9]), ++line});
  }
  return rows;
}

inline std::vector<PointRow> rsquare_points() {
  std::vector<PointRow> rows;
  int line = 1;
  for (const auto& f :
       detail::fields("rsquare_points.tsv", "n\tk\trho2\tfunction\tprobability\tpoint")) {
    if (f[3] != "quantile" && f[3] != "isf")
      throw std::runtime_error("rsquare_points.tsv: no such function: " + f[3]);
    rows.push_back({detail::to_int(f[0]), detail::to_int(f[1]), detail::to_double(f[2]),
                    f[3] == "isf", detail::to_double(f[4]), detail::to_long_double(f[5]), ++line});
  }
  return rows;
}

inline std::vector<IntervalRow> rho2_interval() {
  std::vector<IntervalRow> rows;
  int line = 1;
  for (const auto& f :
       detail::fields("rho2_interval.tsv", "n\tk\trsq\tconf\tlower\tupper\tbound"))
    rows.push_back({detail::to_int(f[0]), detail::to_int(f[1]), detail::to_double(f[2]),
                    detail::to_double(f[3]), detail::to_long_double(f[4]),
                    detail::to_long_double(f[5]), detail::to_long_double(f[6]), ++line});
  return rows;
}

inline std::vector<PowerRow> power() {
  std::vector<PowerRow> rows;
  int line = 1;
  for (const auto& f : detail::fields("power.tsv", "n\tk\trho2\talpha\trho2_null\tpower"))
    rows.push_back({detail::to_int(f[0]), detail::to_int(f[1]), detail::to_double(f[2]),
                    detail::to_double(f[3]), detail::to_double(f[4]),
                    detail::to_long_double(f[5]), ++line});
  return rows;
}

inline std::vector<SampleSizeRow> sample_size() {
  std::vector<SampleSizeRow> rows;
  int line = 1;
  for (const auto& f : detail::fields(
           "sample_size.tsv", "k\trho2\talpha\ttarget\trho2_null\tn\tpower_n\tpower_n_minus_1"))
    rows.push_back({detail::to_int(f[0]), detail::to_double(f[1]), detail::to_double(f[2]),
                    detail::to_double(f[3]), detail::to_double(f[4]), detail::to_int(f[5]),
                    detail::to_long_double(f[6]), detail::to_long_double(f[7]), ++line});
  return rows;
}

inline std::vector<TinyRho2Row> tiny_rho2() {
  std::vector<TinyRho2Row> rows;
  int line = 1;
  for (const auto& f : detail::fields("tiny_rho2.tsv",
                                      "N\tNVAR\tRHO2\tquestion\targument\tvalue\tdensity"))
    rows.push_back({detail::to_int(f[0]), detail::to_int(f[1]), detail::to_double(f[2]), f[3],
                    detail::to_double(f[4]), detail::to_long_double(f[5]),
                    detail::to_long_double(f[6]), ++line});
  return rows;
}

// The first row satisfying `match`; a test failure if there is none.
template <typename Row, typename Match>
const Row& find(const std::vector<Row>& rows, Match match) {
  for (const Row& row : rows)
    if (match(row)) return row;
  throw std::runtime_error("no such row in the reference table");
}

// The largest errors seen over a table, and where: the relative error over
// all rows and over the rows whose true value is at least `floor` (where a
// method that stops on an absolute bound still holds its relative accuracy),
// and the absolute error.
class WorstError {
 public:
  explicit WorstError(long double floor = 0) : floor_(floor) {}

  void add(double computed, long double truth, int line, const std::string& row) {
    const long double error = std::fabs(static_cast<long double>(computed) - truth);
    const long double relative = truth != 0 ? error / std::fabs(truth) : error;
    all_.add(relative, line, row);
    if (std::fabs(truth) >= floor_) above_floor_.add(relative, line, row);
    absolute_.add(error, line, row);
  }

  // On standard output and as the test's properties.
  void report(const std::string& table) const {
    std::ostringstream text;
    text << table << ": largest relative error " << all_.text();
    if (floor_ > 0)
      text << "; for values from " << static_cast<double>(floor_) << " on "
           << above_floor_.text();
    text << "; largest absolute error " << absolute_.text();
    std::cout << text.str() << '\n';
    testing::Test::RecordProperty("largest_errors", text.str());
  }

 private:
  struct Largest {
    long double error = 0;
    int line = 0;
    std::string row;
    void add(long double e, int at, const std::string& where) {
      if (e > error) {
        error = e;
        line = at;
        row = where;
      }
    }
    std::string text() const {
      std::ostringstream out;
      out << static_cast<double>(error) << " at line " << line << " (" << row << ")";
      return out.str();
    }
  };
  long double floor_;
  Largest all_, above_floor_, absolute_;
};

}  // namespace reference
