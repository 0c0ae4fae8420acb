// The everyday questions answered from the exact distribution, each on a
// warm call: the time per question and the evaluations of the distribution
// (cdf, sf, pdf) it makes.  The evaluations are counted through link-time
// wrappers of the three functions (bench_questions.cmake).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "exact/questions.h"

namespace {

std::int64_t evaluations = 0;

}  // namespace

using rhosq::exact::Budget;
using rhosq::exact::Design;
using rhosq::exact::Value;

// cdf, sf and pdf(double, double, Design, Budget&), by their mangled names.
#define QZ_COUNTED(name)                                                                     \
  extern "C" Value __real__ZN5rhosq5exact##name##EddNS0_6DesignERNS0_6BudgetE(double, double, \
                                                                             Design, Budget&); \
  extern "C" Value __wrap__ZN5rhosq5exact##name##EddNS0_6DesignERNS0_6BudgetE(                 \
      double r, double rho2, Design design, Budget& budget) {                                 \
    ++evaluations;                                                                            \
    return __real__ZN5rhosq5exact##name##EddNS0_6DesignERNS0_6BudgetE(r, rho2, design, budget); \
  }
QZ_COUNTED(3cdf)
QZ_COUNTED(2sf)
QZ_COUNTED(3pdf)
#undef QZ_COUNTED

namespace {

template <typename Question>
void run(benchmark::State& state, Question question) {
  question();  // warm
  const std::int64_t before = evaluations;
  for (auto _ : state) question();
  state.counters["evaluations"] = benchmark::Counter(
      static_cast<double>(evaluations - before), benchmark::Counter::kAvgIterations);
}

void BM_Interval95(benchmark::State& state) {
  run(state, [] {
    Budget budget;
    benchmark::DoNotOptimize(rhosq::exact::interval(0.25, {100, 4}, 0.95, budget));
  });
}
void BM_Power(benchmark::State& state) {
  run(state, [] {
    Budget budget;
    benchmark::DoNotOptimize(rhosq::exact::power({100, 5}, 0.1, 0.05, 0, budget));
  });
}
void BM_SampleSize(benchmark::State& state) {
  run(state, [] {
    Budget budget;
    benchmark::DoNotOptimize(rhosq::exact::sample_size(5, 0.1, 0.05, 0.8, 0, budget));
  });
}
void BM_SampleSizeAgainstANonzeroNull(benchmark::State& state) {
  run(state, [] {
    Budget budget;
    benchmark::DoNotOptimize(rhosq::exact::sample_size(5, 0.1, 0.05, 0.8, 0.05, budget));
  });
}
void BM_UpperPoint95(benchmark::State& state) {
  run(state, [] {
    Budget budget;
    benchmark::DoNotOptimize(rhosq::exact::isf(0.05, 0, {50, 3}, budget));
  });
}
void BM_FarUpperPoint(benchmark::State& state) {
  run(state, [] {
    Budget budget;
    benchmark::DoNotOptimize(rhosq::exact::isf(1e-300, 0.3, {1000, 10}, budget));
  });
}

}  // namespace

BENCHMARK(BM_Interval95);
BENCHMARK(BM_Power);
BENCHMARK(BM_SampleSize);
BENCHMARK(BM_SampleSizeAgainstANonzeroNull);
BENCHMARK(BM_UpperPoint95);
BENCHMARK(BM_FarUpperPoint);
BENCHMARK_MAIN();
