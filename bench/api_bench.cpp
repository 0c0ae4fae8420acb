// The cost of the library's interface next to the batch routine each call
// of the batch method wraps: the argument checks, the call frame (a console
// and an ending installed on the thread, an exception handler) and the
// result object.  Each pair runs the same request; the difference is the
// overhead.  Then the same requests by the exact method, the default.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "probfn/BETAI2.h"
#include "rhosq/rhosq.hpp"
#include "rsq/RSQDF.h"
#include "search/NSIZE.h"
#include "search/RCONF.h"
#include "search/RPOINT.h"
#include "search/RPOWER.h"

namespace {

// The batch routines count the dependent variable in NVAR while the library takes the number of
// predictors, so library calls here pass kNvar - 1: NVAR = 5 is 4 predictors. Passing the same
// number to both sides would time two different problems.
constexpr int kN = 100;
constexpr int kNvar = 5;
const rhosq::Options kExact{};
// The routines choose the same methods by an integer flag: 1 goes with kBatch and 0 with kFast. A
// pair must agree on it, or the difference in time is no longer the overhead.
const rhosq::Options kBatch{rhosq::Method::batch, {}};
const rhosq::Options kFast{rhosq::Method::fast, {}};

// RSQDF takes the point 0.25 and then RHO2 = 0.2, followed by N and NVAR; rhosq::cdf puts RHO2
// last, before the options. Keep this in mind when changing a request in both halves of a pair.
void BM_Routine_CdfBatch(benchmark::State& state) {
  std::int32_t fault = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RSQDF(0.25, 0.2, kN, kNvar, fault, 1, 0));
}
void BM_Api_CdfBatch(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::cdf(0.25, kN, kNvar - 1, 0.2, kBatch));
}
void BM_Routine_CdfFast(benchmark::State& state) {
  std::int32_t fault = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RSQDF(0.25, 0.2, kN, kNvar, fault, 0, 0));
}
void BM_Api_CdfFast(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::cdf(0.25, kN, kNvar - 1, 0.2, kFast));
}
void BM_Routine_Quantile(benchmark::State& state) {
  double point = 0;
  std::int32_t fault = 0;
  for (auto _ : state) {
    RPOINT(kN, kNvar, 0.2, 0.95, 1, point, fault);
    // The answer comes back through a reference argument, so the output variable, not a return
    // value, is handed to DoNotOptimize to keep the result in use.
    benchmark::DoNotOptimize(point);
  }
}
void BM_Api_Quantile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::quantile(0.95, kN, kNvar - 1, 0.2, kBatch));
}
void BM_Routine_Interval(benchmark::State& state) {
  double low = 0, high = 0, bound = 0, level = 0;
  std::int32_t f1 = 0, f2 = 0, f3 = 0;
  for (auto _ : state) {
    RCONF(kNvar, 0.25, kN, 0.95, low, high, bound, f1, f2, f3, 1, level);
    benchmark::DoNotOptimize(high);
  }
}
void BM_Api_Interval(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::interval(0.25, kN, kNvar - 1, 0.95, kBatch));
}
void BM_Routine_Power(benchmark::State& state) {
  double power = 0;
  std::int32_t fault = 0;
  for (auto _ : state) {
    // ALPHA = 0.05 stands before RHO2 = 0.15 here, the reverse of the library call. RPOWER has no
    // argument for a null value, so its partner passes 0.0 as the null to ask the same question.
    RPOWER(kN, kNvar, 0.05, 0.15, power, 1, fault);
    benchmark::DoNotOptimize(power);
  }
}
void BM_Api_Power(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::power(kN, kNvar - 1, 0.15, 0.0, 0.05, kBatch));
}
void BM_Routine_SampleSize(benchmark::State& state) {
  std::int32_t low = 0, high = 0, fault = 0;
  double p_low = 0, p_high = 0;
  for (auto _ : state) {
    // NVAR = 6 matches the 5 predictors of the library call. NSIZE receives the power routine as
    // its last argument and runs its search through it.
    NSIZE(6, 0.13, 0.05, 0.8, 1, low, high, p_low, p_high, fault, RPOWER);
    benchmark::DoNotOptimize(high);
  }
}
void BM_Api_SampleSize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::sample_size(5, 0.13, 0.0, 0.05, 0.8, kBatch));
}
// The p-value: the batch form 1 - I_x(a, b) and the library's upper tail.
void BM_Routine_PValue(benchmark::State& state) {
  std::int32_t fault = 0;
  // At RHO2 = 0 the distribution of RSQUARE is a single beta ratio with a = (NVAR - 1) / 2 and b =
  // (N - NVAR) / 2. For N = 100 and NVAR = 5 that gives 2.0 and 47.5, written out as literals, so
  // they must be recomputed if kN or kNvar changes.
  for (auto _ : state) benchmark::DoNotOptimize(1.0 - BETAI2(0.25, 2.0, 47.5, fault));
}
void BM_Api_PValue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::p_value(0.25, kN, kNvar - 1, 0.0, kBatch));
}

void BM_Exact_Cdf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::cdf(0.25, kN, kNvar - 1, 0.2, kExact));
}
void BM_Exact_Quantile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::quantile(0.95, kN, kNvar - 1, 0.2, kExact));
}
void BM_Exact_Interval(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::interval(0.25, kN, kNvar - 1, 0.95, kExact));
}
void BM_Exact_Power(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::power(kN, kNvar - 1, 0.15, 0.0, 0.05, kExact));
}
void BM_Exact_SampleSize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::sample_size(5, 0.13, 0.0, 0.05, 0.8, kExact));
}
void BM_Exact_PValue(benchmark::State& state) {
  // The null value and the options are left to their defaults, so a change to kExact does not
  // reach this call.
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::p_value(0.25, kN, kNvar - 1));
}

}  // namespace

BENCHMARK(BM_Routine_CdfBatch);
BENCHMARK(BM_Api_CdfBatch);
BENCHMARK(BM_Routine_CdfFast);
BENCHMARK(BM_Api_CdfFast);
BENCHMARK(BM_Routine_Quantile);
BENCHMARK(BM_Api_Quantile);
BENCHMARK(BM_Routine_Interval);
BENCHMARK(BM_Api_Interval);
BENCHMARK(BM_Routine_Power);
BENCHMARK(BM_Api_Power);
BENCHMARK(BM_Routine_SampleSize);
BENCHMARK(BM_Api_SampleSize);
BENCHMARK(BM_Routine_PValue);
BENCHMARK(BM_Api_PValue);
BENCHMARK(BM_Exact_Cdf);
BENCHMARK(BM_Exact_Quantile);
BENCHMARK(BM_Exact_Interval);
BENCHMARK(BM_Exact_Power);
BENCHMARK(BM_Exact_SampleSize);
BENCHMARK(BM_Exact_PValue);

// The shared name endings let one filter select a whole group: --benchmark_filter=Quantile runs
// the routine, batch and exact versions together.
BENCHMARK_MAIN();
