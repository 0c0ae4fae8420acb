// Sample-size search (procedure 3) with high accuracy: time per request,
// trials (power evaluations) and evaluations of the distribution function
// per request.  The distribution functions are counted by wrapping them at
// link time (bench_driver.cmake); the routines themselves are unchanged.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "search/NSIZE.h"
#include "search/RPOWER.h"

namespace {

// The counters are global because the wrappers must keep the exact signatures of the routines and
// have no way to receive a benchmark state. They are plain integers, so the benchmark has to stay
// on one thread.
std::int64_t g_trials = 0;
std::int64_t g_series = 0;   // FRLEE
std::int64_t g_fast = 0;     // LEE70

// Passed to NSIZE in place of RPOWER, so the signature must stay the same. POWER and IFAULT are
// forwarded by reference, and the search sees the results as if it had called RPOWER directly.
void counted_power(const std::int32_t& N, const std::int32_t& NVAR, const double& ALPHA,
                   const double& RHO2, double& POWER, const std::int32_t& METHOD,
                   std::int32_t& IFAULT) {
  ++g_trials;
  RPOWER(N, NVAR, ALPHA, RHO2, POWER, METHOD, IFAULT);
}

}  // namespace

extern "C" {
// With the linker's wrap option, outside calls to FRLEE land in the __wrap_ function, and the
// __real_ name reaches the routine itself. The mangled name encodes the parameter types, so a
// changed signature needs new names here and in the link options.
double __real__Z5FRLEERKdS0_RKiS2_RiS2_(const double&, const double&, const std::int32_t&,
                                        const std::int32_t&, std::int32_t&,
                                        const std::int32_t&);
double __wrap__Z5FRLEERKdS0_RKiS2_RiS2_(const double& RSQ, const double& RHO2,
                                        const std::int32_t& N, const std::int32_t& NVAR,
                                        std::int32_t& IFAULT, const std::int32_t& IPRINT) {
  ++g_series;
  return __real__Z5FRLEERKdS0_RKiS2_RiS2_(RSQ, RHO2, N, NVAR, IFAULT, IPRINT);
}
double __real__Z5LEE70RKdS0_RKiS2_Ri(const double&, const double&, const std::int32_t&,
                                     const std::int32_t&, std::int32_t&);
double __wrap__Z5LEE70RKdS0_RKiS2_Ri(const double& RSQ, const double& RHO2,
                                     const std::int32_t& N, const std::int32_t& NVAR,
                                     std::int32_t& IFAULT) {
  ++g_fast;
  return __real__Z5LEE70RKdS0_RKiS2_Ri(RSQ, RHO2, N, NVAR, IFAULT);
}
}

namespace {

struct Request { std::int32_t NVAR; double RHO2, ALPHA, POWTGT; };
constexpr Request kRequests[] = {{5, 0.1, 0.05, 0.8}, {3, 0.02, 0.05, 0.9}};

void BM_SampleSizeHighAccuracy(benchmark::State& state) {
  const Request& r = kRequests[state.range(0)];
  const std::int32_t IACC = 1;
  std::int32_t NLOW = 0, NHIGH = 0, IFAULT = 0;
  double POWLOW = 0.0, POWHIGH = 0.0;
  // Google Benchmark may enter this function several times while it settles the iteration count.
  // Without the reset, counts from earlier entries would be divided by the iterations of the last
  // one alone.
  g_trials = g_series = g_fast = 0;
  for (auto _ : state) {
    NSIZE(r.NVAR, r.RHO2, r.ALPHA, r.POWTGT, IACC, NLOW, NHIGH, POWLOW, POWHIGH, IFAULT,
          counted_power);
    benchmark::DoNotOptimize(POWHIGH);
  }
  const double requests = static_cast<double>(state.iterations());
  // Totals become averages per request: 300 trials over 20 iterations would show as 15.
  state.counters["trials"] = static_cast<double>(g_trials) / requests;
  state.counters["FRLEE"] = static_cast<double>(g_series) / requests;
  state.counters["LEE70"] = static_cast<double>(g_fast) / requests;
  state.counters["NHIGH"] = NHIGH;
  state.SetLabel("NVAR=" + std::to_string(r.NVAR) + " RHO2=" + std::to_string(r.RHO2) +
                 " POWTGT=" + std::to_string(r.POWTGT));
}
// Each Arg is an index into kRequests, so a new row needs its own Arg, and an index past the last
// row would read outside the array.
BENCHMARK(BM_SampleSizeHighAccuracy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
