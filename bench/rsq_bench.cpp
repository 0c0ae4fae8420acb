// Cost of the distribution function of RSQUARE: the series (FRLEE) and the
// noncentral-F approximation (LEE70), at the mean of RSQUARE or around it.
//
// FRLEE costs one incomplete beta ratio per series term, LEE70 one per
// noncentral pass plus one for the central term; the calls are counted by
// wrappers that the linker puts in front of BETAI2 and of its series form
// BetaSeries::ratio (bench_rsq.cmake), so the routines run unchanged.
// Reported per call: the time, the number of terms or passes, and for FRLEE
// the time per term.
//
// The heavy case, 20 evaluations at N = 100000, NVAR = 5, RHO2 = 0.9, is
// also summed by the yardstick of window_sum.h (a window around the largest
// weight); the program is built once with the speed levers and once without
// (bench/side_by_side.py runs both and gives the ratios).
//
// The mean of RSQUARE is the mixture mean
//
//   E[RSQUARE] = sum_j w_j (a + j) / (a + j + b),
//   w_j = (m)_j / j! rho2^j (1 - rho2)^m,
//
// (the mean of Beta(a + j, b) weighted by the negative binomial weights),
// and its second moment the same mixture of (a + j)(a + j + 1) /
// ((a + j + b)(a + j + b + 1)); both summed in long double with the weights
// formed from log-gamma.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "probfn/betai2_calls.h"
#include "rsq/FRLEE.h"
#include "rsq/LEE70.h"
#include "window_sum.h"

namespace {

constexpr std::int32_t kNvar = 3;
constexpr std::int32_t kSilent = 0;

struct Moments {
  double mean, sd;
};

Moments rsquare_moments(std::int32_t n, std::int32_t nvar, double rho2) {
  const long double a = (nvar - 1) / 2.0L;
  const long double b = (n - nvar) / 2.0L;
  const long double m = (n - 1) / 2.0L;
  const long double peak = m * rho2 / (1 - rho2);
  const long double spread = std::sqrt(m * rho2) / (1 - rho2);
  const long double log_rho2 = std::log(static_cast<long double>(rho2));
  const long double log_base = m * std::log1p(-static_cast<long double>(rho2)) - std::lgamma(m);
  long double mean = 0;
  long double second = 0;
  for (long double j = 0; j <= peak + 40 * spread + 100; j += 1) {
    const long double weight =
        std::exp(log_base + std::lgamma(m + j) - std::lgamma(j + 1) + j * log_rho2);
    mean += weight * (a + j) / (a + j + b);
    second += weight * (a + j) * (a + j + 1) / ((a + j + b) * (a + j + b + 1));
  }
  return {static_cast<double>(mean), static_cast<double>(std::sqrt(second - mean * mean))};
}

double mean_rsquare(std::int32_t n, std::int32_t nvar, double rho2) {
  return rsquare_moments(n, nvar, rho2).mean;
}

// Arguments: N, and RHO2 in tenths.
void BM_FRLEE(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const double rho2 = static_cast<double>(state.range(1)) / 10.0;
  const double rsq = mean_rsquare(n, kNvar, rho2);
  long terms = 0;
  std::int32_t fault = 0;
  double value = 0.0;
  for (auto _ : state) {
    betai2_calls::reset();
    value = FRLEE(rsq, rho2, n, kNvar, fault, kSilent);
    benchmark::DoNotOptimize(value);
    terms += betai2_calls::count();
  }
  state.counters["RSQ"] = rsq;
  state.counters["P"] = value;
  state.counters["IFAULT"] = fault;
  state.counters["terms"] = benchmark::Counter(static_cast<double>(terms), benchmark::Counter::kAvgIterations);
  state.counters["per_term"] = benchmark::Counter(static_cast<double>(terms),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FRLEE)
    ->ArgsProduct({{1000, 10000, 100000}, {5, 9}})
    ->ArgNames({"N", "RHO2x10"})
    ->Unit(benchmark::kMillisecond);

// The heavy case: 20 points spread over the mean of RSQUARE plus or minus
// two standard deviations, N = 100000, NVAR = 5, RHO2 = 0.9.
constexpr std::int32_t kHeavyN = 100000;
constexpr std::int32_t kHeavyNvar = 5;
constexpr double kHeavyRho2 = 0.9;
constexpr int kHeavyPoints = 20;

const std::vector<double>& heavy_points() {
  static const std::vector<double> points = [] {
    const Moments moments = rsquare_moments(kHeavyN, kHeavyNvar, kHeavyRho2);
    std::vector<double> x;
    for (int k = 0; k < kHeavyPoints; ++k) {
      x.push_back(moments.mean + moments.sd * (4.0 * k / (kHeavyPoints - 1) - 2.0));
    }
    return x;
  }();
  return points;
}

// Per iteration: all 20 evaluations.  "agree" is the largest difference
// from the yardstick's values.
void BM_FRLEE_Heavy20(benchmark::State& state) {
  const std::vector<double>& points = heavy_points();
  long terms = 0;
  double total = 0.0;
  for (auto _ : state) {
    betai2_calls::reset();
    total = 0.0;
    for (const double x : points) {
      std::int32_t fault = 0;
      total += FRLEE(x, kHeavyRho2, kHeavyN, kHeavyNvar, fault, kSilent);
    }
    benchmark::DoNotOptimize(total);
    terms += betai2_calls::count();
  }
  state.counters["sum_P"] = total;
  state.counters["terms"] = benchmark::Counter(static_cast<double>(terms) / kHeavyPoints,
                                               benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FRLEE_Heavy20)->Unit(benchmark::kMillisecond);

void BM_WindowSum_Heavy20(benchmark::State& state) {
  const std::vector<double>& points = heavy_points();
  long terms = 0;
  double total = 0.0;
  for (auto _ : state) {
    total = 0.0;
    for (const double x : points) {
      const WindowSum sum = window_sum(x, kHeavyRho2, kHeavyN, kHeavyNvar);
      total += sum.value;
      terms += sum.terms;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["sum_P"] = total;
  state.counters["terms"] = benchmark::Counter(static_cast<double>(terms) / kHeavyPoints,
                                               benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowSum_Heavy20)->Unit(benchmark::kMillisecond);

// Arguments: N; RHO2 = 0.5; the same call again and again.
void BM_LEE70(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const double rho2 = 0.5;
  const double rsq = mean_rsquare(n, kNvar, rho2);
  long passes = 0;
  std::int32_t fault = 0;
  double value = 0.0;
  for (auto _ : state) {
    betai2_calls::reset();
    value = LEE70(rsq, rho2, n, kNvar, fault);
    benchmark::DoNotOptimize(value);
    passes += betai2_calls::count() - 1;
  }
  state.counters["RSQ"] = rsq;
  state.counters["P"] = value;
  state.counters["IFAULT"] = fault;
  state.counters["passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LEE70)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("N")->Unit(benchmark::kMicrosecond);

// N = 10000, with RSQ alternating between the mean and 1e-9 above it: the
// shape of the noncentral F stays (as in a search over the point) and only
// the point changes.
void BM_LEE70_NewPoint(benchmark::State& state) {
  const std::int32_t n = 10000;
  const double mean = mean_rsquare(n, kNvar, 0.5);
  const double rsq[2] = {mean, mean + 1e-9};
  int turn = 0;
  std::int32_t fault = 0;
  for (auto _ : state) {
    const double value = LEE70(rsq[turn], 0.5, n, kNvar, fault);
    benchmark::DoNotOptimize(value);
    turn = 1 - turn;
  }
}
BENCHMARK(BM_LEE70_NewPoint)->Unit(benchmark::kMicrosecond);

// N = 10000, with RHO2 alternating between 0.5 and 0.5 + 1e-9, so that the
// shape of the noncentral F changes from call to call (as in a search over
// RHO2) and no log-gamma value of one call serves the next.
void BM_LEE70_NewShape(benchmark::State& state) {
  const std::int32_t n = 10000;
  const double rsq = mean_rsquare(n, kNvar, 0.5);
  const double rho2[2] = {0.5, 0.5 + 1e-9};
  int turn = 0;
  std::int32_t fault = 0;
  for (auto _ : state) {
    const double value = LEE70(rsq, rho2[turn], n, kNvar, fault);
    benchmark::DoNotOptimize(value);
    turn = 1 - turn;
  }
}
BENCHMARK(BM_LEE70_NewShape)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
