/*
 * Three wrappers add one to a shared counter and forward to the real beta ratio functions, and a
 * fourth can refuse the shortcut over a run of terms. count_terms zeroes the counter, switches
 * that refusal on in a fresh thread and reads the counter once the thread has ended.
 */
#include "betai2_calls.h"

#include <cstdint>
#include <thread>

#include "probfn/BETAI2_series.h"
#include "runtime/console.h"

// BETAI2(const double&, const double&, const double&, std::int32_t&) and the
// two BetaSeries::ratio members under their linker names; the linker sends
// every reference to them from another object file to the wrappers.
extern "C" {
double __real__Z6BETAI2RKdS0_S0_Ri(const double& X, const double& A, const double& B,
                                   std::int32_t& IFAULT);
double __real__ZN10BetaSeries5ratioERKdS1_(BetaSeries* self, const double& A, const double& next);
double __real__ZN10BetaSeries5ratioERKdS1_S1_S1_(BetaSeries* self, const double& A,
                                                 const double& lgamma_ab, const double& lgamma_a,
                                                 const double& next);
bool __real__ZN10BetaSeries7try_runEiRKd(BetaSeries* self, std::int32_t j, const double& a);
}

namespace {
// Shared by all threads and not atomic, so counted calls must not overlap between threads.
long calls = 0;
// Per thread, so setting it in the worker leaves the caller's series free to take runs.
thread_local bool one_at_a_time = false;
}  // namespace

extern "C" {
double __wrap__Z6BETAI2RKdS0_S0_Ri(const double& X, const double& A, const double& B,
                                   std::int32_t& IFAULT) {
  ++calls;
  return __real__Z6BETAI2RKdS0_S0_Ri(X, A, B, IFAULT);
}
double __wrap__ZN10BetaSeries5ratioERKdS1_(BetaSeries* self, const double& A, const double& next) {
  ++calls;
  return __real__ZN10BetaSeries5ratioERKdS1_(self, A, next);
}
double __wrap__ZN10BetaSeries5ratioERKdS1_S1_S1_(BetaSeries* self, const double& A,
                                                 const double& lgamma_ab, const double& lgamma_a,
                                                 const double& next) {
  ++calls;
  return __real__ZN10BetaSeries5ratioERKdS1_S1_S1_(self, A, lgamma_ab, lgamma_a, next);
}
// When the flag is set, false comes back without the real function running; this wrapper itself
// adds nothing to the count.
bool __wrap__ZN10BetaSeries7try_runEiRKd(BetaSeries* self, std::int32_t j, const double& a) {
  return !one_at_a_time && __real__ZN10BetaSeries7try_runEiRKd(self, j, a);
}
}

namespace betai2_calls {

void reset() { calls = 0; }
long count() { return calls; }

long count_terms(const std::function<void()>& call) {
  rt::Console& console = rt::console();
  reset();
  std::thread worker([&] {
    rt::ConsoleScope scope(console);
    one_at_a_time = true;
    call();
  });
  // The join makes the worker's increments visible here and keeps the captured references alive
  // while it runs.
  worker.join();
  return calls;
}

}  // namespace betai2_calls
