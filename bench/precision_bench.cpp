// The width of the interval for RHO2 and the sample sizes for a precise
// estimate, each a whole call (k = 5, rho2 = 0.25, conf = 0.95): at
// n = 1000, and the searches whose answers lie near 215 (omega = 0.2) and
// near 900 (omega = 0.1).
#include <benchmark/benchmark.h>

#include "rhosq/precision.hpp"

namespace {

void BM_ExpectedWidth(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::expected_width(1000, 5, 0.25, 0.95));
}

void BM_WidthCdf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::width_cdf(0.095, 1000, 5, 0.25, 0.95));
}

void BM_PrecisionSampleSize(benchmark::State& state) {
  const double omega = state.range(0) / 100.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rhosq::precision_sample_size(5, 0.25, omega, 0.95));
  }
}

void BM_AssuranceSampleSize(benchmark::State& state) {
  const double omega = state.range(0) / 100.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rhosq::assurance_sample_size(5, 0.25, omega, 0.95, 0.8));
  }
}

}  // namespace

BENCHMARK(BM_ExpectedWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthCdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrecisionSampleSize)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssuranceSampleSize)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
