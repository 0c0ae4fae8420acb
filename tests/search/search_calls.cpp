/*
 * Passes each intercepted search on to the real routine and, if a recorder is live, appends a
 * record of it once the routine has returned. The constructor and destructor set the one pointer
 * that both wrappers read. With no recorder live, searches run the same and leave no record.
 */
#include "search_calls.h"

#include <cstdint>

namespace {
// Not owned; null means nothing is recorded. There is one slot, so keep one recorder alive at a
// time: a second would take over, and the end of either stops recording.
SearchCalls* active = nullptr;
}  // namespace

SearchCalls::SearchCalls() { active = this; }
SearchCalls::~SearchCalls() { active = nullptr; }

// ROOT(double&, const int32&, const int32&, const double&, const double&,
//      int32&, const int32&, const int32&) and
// ROOTX(const double&, const int32&, const int32&, double&, const double&,
//       int32&, const int32&, const int32&), by their mangled names.
extern "C" void __real__Z4ROOTRdRKiS1_RKdS3_RiS1_S1_(
    double& RHO2, const std::int32_t& N, const std::int32_t& NVAR,
    const double& RSQ, const double& TARGET, std::int32_t& IFAULT,
    const std::int32_t& METHOD, const std::int32_t& IPRINT);
extern "C" void __real__Z5ROOTXRKdRKiS2_RdS0_RiS2_S2_(
    const double& RHO2, const std::int32_t& N, const std::int32_t& NVAR,
    double& RSQ, const double& TARGET, std::int32_t& IFAULT,
    const std::int32_t& METHOD, const std::int32_t& IPRINT);

// extern "C" keeps this name from being mangled again, so the linker finds it. A change to ROOT's
// parameter types changes the mangled part here and in __real_.
extern "C" void __wrap__Z4ROOTRdRKiS1_RKdS3_RiS1_S1_(
    double& RHO2, const std::int32_t& N, const std::int32_t& NVAR,
    const double& RSQ, const double& TARGET, std::int32_t& IFAULT,
    const std::int32_t& METHOD, const std::int32_t& IPRINT) {
  // The search overwrites RHO2 with its result, so the start must be copied before the call.
  const double start = RHO2;
  __real__Z4ROOTRdRKiS1_RKdS3_RiS1_S1_(RHO2, N, NVAR, RSQ, TARGET, IFAULT,
                                       METHOD, IPRINT);
  if (active != nullptr) {
    active->rho2.push_back({start, TARGET, METHOD, IPRINT, RHO2, IFAULT});
  }
}

extern "C" void __wrap__Z5ROOTXRKdRKiS2_RdS0_RiS2_S2_(
    const double& RHO2, const std::int32_t& N, const std::int32_t& NVAR,
    double& RSQ, const double& TARGET, std::int32_t& IFAULT,
    const std::int32_t& METHOD, const std::int32_t& IPRINT) {
  // Here RSQ is the searched argument and RHO2 stays fixed.
  const double start = RSQ;
  __real__Z5ROOTXRKdRKiS2_RdS0_RiS2_S2_(RHO2, N, NVAR, RSQ, TARGET, IFAULT,
                                        METHOD, IPRINT);
  if (active != nullptr) {
    // Positional, in SearchCall's field order; RSQ and IFAULT now hold the search's results.
    active->rsq.push_back({start, TARGET, METHOD, IPRINT, RSQ, IFAULT});
  }
}
