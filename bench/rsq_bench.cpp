// Cost of the distribution function of RSQUARE: the series (FRLEE) and the
// noncentral-F approximation (LEE70), each at the mean of RSQUARE.
//
// FRLEE costs one incomplete beta ratio per series term, LEE70 one per
// noncentral pass plus one for the central term; the calls are counted by a
// wrapper that the linker puts in front of BETAI2 (bench_rsq.cmake), so the
// routines run unchanged.  Reported per call: the time, the number of terms
// or passes, and for FRLEE the time per term.
//
// The mean of RSQUARE is the mixture mean
//
//   E[RSQUARE] = sum_j w_j (a + j) / (a + j + b),
//   w_j = (m)_j / j! rho2^j (1 - rho2)^m,
//
// (the mean of Beta(a + j, b) weighted by the negative binomial weights),
// summed in long double with the weights formed from log-gamma.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "rsq/FRLEE.h"
#include "rsq/LEE70.h"

// BETAI2(const double&, const double&, const double&, std::int32_t&) under
// its linker name.
extern "C" double __real__Z6BETAI2RKdS0_S0_Ri(const double& X, const double& A, const double& B,
                                              std::int32_t& IFAULT);

namespace {

long betai2_calls = 0;

constexpr std::int32_t kNvar = 3;
constexpr std::int32_t kSilent = 0;

double mean_rsquare(std::int32_t n, std::int32_t nvar, double rho2) {
  const long double a = (nvar - 1) / 2.0L;
  const long double b = (n - nvar) / 2.0L;
  const long double m = (n - 1) / 2.0L;
  const long double peak = m * rho2 / (1 - rho2);
  const long double spread = std::sqrt(m * rho2) / (1 - rho2);
  const long double log_rho2 = std::log(static_cast<long double>(rho2));
  const long double log_base = m * std::log1p(-static_cast<long double>(rho2)) - std::lgamma(m);
  long double mean = 0;
  for (long double j = 0; j <= peak + 40 * spread + 100; j += 1) {
    const long double log_weight = log_base + std::lgamma(m + j) - std::lgamma(j + 1) + j * log_rho2;
    mean += std::exp(log_weight) * (a + j) / (a + j + b);
  }
  return static_cast<double>(mean);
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
    betai2_calls = 0;
    value = FRLEE(rsq, rho2, n, kNvar, fault, kSilent);
    benchmark::DoNotOptimize(value);
    terms += betai2_calls;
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

// Arguments: N; RHO2 = 0.5.
void BM_LEE70(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const double rho2 = 0.5;
  const double rsq = mean_rsquare(n, kNvar, rho2);
  long passes = 0;
  std::int32_t fault = 0;
  double value = 0.0;
  for (auto _ : state) {
    betai2_calls = 0;
    value = LEE70(rsq, rho2, n, kNvar, fault);
    benchmark::DoNotOptimize(value);
    passes += betai2_calls - 1;
  }
  state.counters["RSQ"] = rsq;
  state.counters["P"] = value;
  state.counters["IFAULT"] = fault;
  state.counters["passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LEE70)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("N")->Unit(benchmark::kMicrosecond);

}  // namespace

extern "C" double __wrap__Z6BETAI2RKdS0_S0_Ri(const double& X, const double& A, const double& B,
                                              std::int32_t& IFAULT) {
  ++betai2_calls;
  return __real__Z6BETAI2RKdS0_S0_Ri(X, A, B, IFAULT);
}

BENCHMARK_MAIN();
