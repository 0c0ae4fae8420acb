// The estimates of RHO2, their risks, the mode and median and the
// fixed-predictor model, each next to the existing question nearest it:
// an estimate to the interval (two searches on RHO2 each), the risks to
// as many evaluations, the fixed power and sample size to the random
// model's, the fixed interval to the random one.
#include <benchmark/benchmark.h>

#include "rhosq/estimates.hpp"
#include "rhosq/rhosq.hpp"

namespace {

void BM_Interval(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::interval(0.25, 100, 4, 0.95));
}
void BM_Estimate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::estimate(0.25, 100, 4));
}
void BM_EstimatorBias(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::estimator_bias(30, 3, 0.2));
}
void BM_EstimatorBiasLarge(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::estimator_bias(1000, 5, 0.3));
}
void BM_Quantile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::quantile(0.5, 40, 3, 0.2));
}
void BM_Median(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::median(40, 3, 0.2));
}
void BM_Mode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::mode(40, 3, 0.2));
}
void BM_Power(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::power(80, 3, 0.15, 0.0, 0.05));
}
void BM_PowerFixed(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::power_fixed(80, 3, 0.15, 0.05));
}
void BM_SampleSize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::sample_size(5, 0.13, 0.0, 0.05, 0.8));
}
void BM_SampleSizeFixed(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::sample_size_fixed(5, 0.13, 0.05, 0.8));
}
void BM_IntervalFixed(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(rhosq::interval_fixed(0.25, 100, 4, 0.95));
}

}  // namespace

BENCHMARK(BM_Interval)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Estimate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstimatorBias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimatorBiasLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quantile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Median)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Power)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PowerFixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleSizeFixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntervalFixed)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
