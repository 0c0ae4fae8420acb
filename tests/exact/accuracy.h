// What the accuracy tests of the exact layer share: the error of a value
// against its 50-digit truth, the check of a table's rows against a
// tolerance with a report of the largest error, and the lines of the
// accuracy page (doc/accuracy.md) for one function.
//
// The error of a value is relative, |computed - truth| / |truth|; where the
// true value lies below the smallest normal double, it is the difference of
// the logarithms, which is the relative error of the value itself, beyond
// the epsilon |log| to which a double holds the logarithm (about 2e-9 at
// log = -10^7).  A value that is exactly 0 or infinite must be so.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "exact/rsquare.h"

namespace accuracy {

using rhosq::exact::Value;

inline constexpr std::int32_t kModerateN = 100'000;
inline constexpr double kModerateTolerance = 1e-12;   // cdf, sf and pdf for n <= kModerateN
inline constexpr double kLargeTolerance = 1e-10;      // cdf, sf and pdf up to kLargestN
inline constexpr double kAnswerTolerance = 1e-10;     // points and the ends of intervals
inline constexpr double kPowerTolerance = 1e-11;
inline constexpr long double kTail = 1e-3;            // a row lies in a tail below it
inline constexpr long double kTiny = 1e-300;          // the region compared by logarithms
inline constexpr long double kEpsilon = std::numeric_limits<double>::epsilon();
inline constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
inline constexpr std::size_t kRowsShown = 10;         // failing rows listed beyond the largest

// Where a row lies for the documentation's table.
enum Region { central, lower_tail, upper_tail, tiny, kRegions };
inline constexpr std::array<const char*, kRegions> kRegionNames = {
    "central", "lower tail (cdf < 1e-3)", "upper tail (sf < 1e-3)", "below 1e-300 (logs)"};

struct Sample {
  long double error;
  std::int32_t n;
  Region region;
  int line;
  std::string row;
};
using Samples = std::vector<Sample>;

inline long double relative_error(long double computed, long double truth) {
  if (computed == truth) return 0;   // also 0 and inf where they are exact
  if (truth == 0 || std::isinf(truth) || std::isnan(computed)) return kInfinity;
  return std::fabs(computed - truth) / std::fabs(truth);
}

inline long double value_error(const Value& computed, long double truth, long double log_truth) {
  if (!computed.ok()) return kInfinity;
  const bool underflows = truth == 0 && std::isfinite(log_truth);
  if (underflows) {
    const long double held = kEpsilon * std::fabs(log_truth);
    return std::max(0.0L, std::fabs(computed.log_value - log_truth) - held);
  }
  return relative_error(computed.value, truth);
}

inline long double answer_error(const Value& computed, long double truth) {
  return computed.ok() ? relative_error(computed.value, truth) : kInfinity;
}

// Checks the rows of `samples` with n in [n_from, n_to] against `tolerance`,
// and reports the largest error and the failing rows.
inline void expect_within(const std::string& name, const Samples& samples, std::int32_t n_from,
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

// --- the accuracy page ------------------------------------------------------

struct Band {
  const char* name;
  std::int32_t n_from, n_to;
};
inline constexpr Band kBands[] = {{"n <= 100", 0, 100},
                           {"100 < n <= 10^5", 101, 100'000},
                           {"10^5 < n <= 10^7", 100'001, rhosq::exact::kLargestN}};

inline std::string figure(long double error) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", static_cast<double>(error));
  return text;
}

// One line per band and region that holds rows: rows, largest and median
// error, each also in units of epsilon.
inline void table_lines(std::ostringstream& out, const std::string& name, const Samples& samples) {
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

// The page's section on the questions (questions_accuracy_test.cpp).
std::string questions_section();

}  // namespace accuracy
