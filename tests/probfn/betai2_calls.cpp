#include "betai2_calls.h"

#include <cstdint>

// BETAI2(const double&, const double&, const double&, std::int32_t&) under
// its linker name; the linker sends every reference to it to the wrapper.
extern "C" double __real__Z6BETAI2RKdS0_S0_Ri(const double& X, const double& A, const double& B,
                                              std::int32_t& IFAULT);

namespace {
long calls = 0;
}  // namespace

extern "C" double __wrap__Z6BETAI2RKdS0_S0_Ri(const double& X, const double& A, const double& B,
                                              std::int32_t& IFAULT) {
  ++calls;
  return __real__Z6BETAI2RKdS0_S0_Ri(X, A, B, IFAULT);
}

namespace betai2_calls {

void reset() { calls = 0; }
long count() { return calls; }

}  // namespace betai2_calls
