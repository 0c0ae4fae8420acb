// One confidence-interval request with high accuracy (RCONF with IACC = 1,
// CONF = 0.95): the time per request and the number of evaluations of each
// distribution function per request.  The evaluations are counted through
// link-time wrappers of FRLEE and LEE70 (bench_search.cmake); the console
// progress goes to a scratch file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "rsq/FRLEE.h"
#include "rsq/LEE70.h"
#include "runtime/console.h"
#include "search/RCONF.h"

namespace {

std::int64_t frlee_calls = 0;
std::int64_t lee70_calls = 0;

}  // namespace

// FRLEE(const double&, const double&, const int32&, const int32&, int32&,
//       const int32&) and LEE70(const double&, const double&, const int32&,
//       const int32&, int32&), by their mangled names.
extern "C" double __real__Z5FRLEERKdS0_RKiS2_RiS2_(
    const double& RSQ, const double& RHO2, const std::int32_t& N,
    const std::int32_t& NVAR, std::int32_t& IFAULT,
    const std::int32_t& IPRINT);
extern "C" double __real__Z5LEE70RKdS0_RKiS2_Ri(const double& RSQ,
                                               const double& RHO2,
                                               const std::int32_t& N,
                                               const std::int32_t& NVAR,
                                               std::int32_t& IFAULT);

extern "C" double __wrap__Z5FRLEERKdS0_RKiS2_RiS2_(
    const double& RSQ, const double& RHO2, const std::int32_t& N,
    const std::int32_t& NVAR, std::int32_t& IFAULT,
    const std::int32_t& IPRINT) {
  ++frlee_calls;
  return __real__Z5FRLEERKdS0_RKiS2_RiS2_(RSQ, RHO2, N, NVAR, IFAULT, IPRINT);
}

extern "C" double __wrap__Z5LEE70RKdS0_RKiS2_Ri(const double& RSQ,
                                               const double& RHO2,
                                               const std::int32_t& N,
                                               const std::int32_t& NVAR,
                                               std::int32_t& IFAULT) {
  ++lee70_calls;
  return __real__Z5LEE70RKdS0_RKiS2_Ri(RSQ, RHO2, N, NVAR, IFAULT);
}

namespace {

// Arguments: N, NVAR, RSQ in thousandths.
void BM_ConfidenceIntervalHighAccuracy(benchmark::State& state) {
  const std::int32_t N = static_cast<std::int32_t>(state.range(0));
  const std::int32_t NVAR = static_cast<std::int32_t>(state.range(1));
  const double RSQ = static_cast<double>(state.range(2)) / 1000.0;
  const double CONF = 0.95;
  const std::int32_t IACC = 1;

  frlee_calls = 0;
  lee70_calls = 0;
  double RLOW = 0, RHIGH = 0, RBOUND = 0, PLEVEL = 0;
  std::int32_t IFLOW = 0, IFHIGH = 0, IFBOUND = 0;
  for (auto _ : state) {
    RCONF(NVAR, RSQ, N, CONF, RLOW, RHIGH, RBOUND, IFLOW, IFHIGH, IFBOUND,
          IACC, PLEVEL);
    benchmark::DoNotOptimize(RLOW);
    benchmark::DoNotOptimize(RHIGH);
    benchmark::DoNotOptimize(RBOUND);
  }
  const double requests = static_cast<double>(state.iterations());
  state.counters["FRLEE_per_request"] = static_cast<double>(frlee_calls) / requests;
  state.counters["LEE70_per_request"] = static_cast<double>(lee70_calls) / requests;
  state.counters["faults"] = IFLOW + IFHIGH + IFBOUND;
}

BENCHMARK(BM_ConfidenceIntervalHighAccuracy)
    ->Args({50, 5, 300})
    ->Args({1000, 3, 500})
    ->Args({10000, 3, 500})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
