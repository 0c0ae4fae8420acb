// Sample size for a wanted power of the test of RHO2 = 0
//
// Steps through whole sample sizes from NVAR + 2 (two residual degrees of
// freedom), keeping the bracket NLOW < n <= NHIGH around the first size
// whose power exceeds POWTGT.  The next trial is taken from the previous one
// (NCUR), upward while the power is at or below the target and downward once
// it is above; its length follows the slope of the power curve between the
// last two trials (a secant rule in the sample size),
//   STEP := trunc(STEP * |P(n) - POWTGT| / |P(n) - P(n_prev)|),
// held between 1 and 200 cases, and 1 where the power is above 0.99 or the
// curve is flat.  A trial is never below NLOW + 1 nor above 150000 cases.
//
// The search ends when the bracket ends are neighbours.  It also ends, with
// the status 1, where no size can reach the target: at once for POWTGT >= 1,
// which no power exceeds, and when the next trial would repeat the previous
// one, which happens when the trials are held at the cap of 150000 cases.
// All integer arithmetic is signed 32-bit with wrap-around, so every NVAR the
// request file can hold gives a defined search.
#include "search/NSIZE.h"

#include <cmath>

#include "runtime/int32.h"

namespace {

constexpr std::int32_t kNoHighEnd = 100000000;   // a size no trial reaches
constexpr std::int32_t kFirstOffset = 2;         // first trial: NVAR + 2
constexpr std::int32_t kLargestTrial = 150000;
constexpr std::int32_t kLongestStep = 200;
constexpr double kSingleStepPower = 0.99;        // above it: single steps
constexpr double kFlatDifference = 1e-15;        // smallest usable power change
constexpr double kUnreachablePower = 1.0;        // no power exceeds it

}  // namespace

void NSIZE(const std::int32_t& NVAR, const double& RHO2, const double& ALPHA,
           const double& POWTGT, const std::int32_t& IACC, std::int32_t& NLOW,
           std::int32_t& NHIGH, double& POWLOW, double& POWHIGH,
           std::int32_t& IFAULT, const PowerRoutine& POWERFN) {
  NHIGH = kNoHighEnd;
  NLOW = 0;
  if (POWTGT >= kUnreachablePower) {
    POWLOW = 0.0;
    POWHIGH = 0.0;
    IFAULT = 1;
    return;
  }

  const std::int32_t NFIRST = rt::add(NVAR, kFirstOffset);
  std::int32_t NTRY = NFIRST;
  std::int32_t NCUR = NFIRST;
  std::int32_t DIR = 1;
  std::int32_t STEP = 1;
  double POWPREV = 0.0;
  double POWTRY = 0.0;

  POWERFN(NCUR, NVAR, ALPHA, RHO2, POWPREV, IACC, IFAULT);
  if (POWPREV > POWTGT) {
    NLOW = NCUR;
    NHIGH = NCUR;
    POWLOW = POWPREV;
    POWHIGH = POWPREV;
    return;
  }
  DIR = 1;
  if (NTRY > NLOW) {
    NLOW = NTRY;
    POWLOW = POWPREV;
  }

  while (rt::sub(NHIGH, NLOW) != 1) {
    NTRY = rt::add(rt::mul(DIR, STEP), NCUR);
    if (NTRY <= NLOW) NTRY = rt::add(NLOW, 1);
    if (NTRY > kLargestTrial) NTRY = kLargestTrial;
    if (NTRY == NCUR) {   // held at the cap: the target is out of reach
      if (NHIGH == kNoHighEnd) POWHIGH = 0.0;   // no trial exceeded POWTGT
      IFAULT = 1;
      return;
    }

    POWERFN(NTRY, NVAR, ALPHA, RHO2, POWTRY, IACC, IFAULT);
    if (POWTRY > POWTGT) {
      DIR = -1;
      if (NTRY < NHIGH) {
        NHIGH = NTRY;
        POWHIGH = POWTRY;
      }
      if (NTRY == NFIRST) return;
    } else {
      DIR = 1;
      if (NTRY > NLOW) {
        NLOW = NTRY;
        POWLOW = POWTRY;
      }
    }

    if (POWTRY > kSingleStepPower) {
      STEP = 1;
    } else {
      const double D1 = std::fabs(POWTRY - POWTGT);
      const double D2 = std::fabs(POWTRY - POWPREV);
      STEP = D2 > kFlatDifference ? rt::to_int32(static_cast<double>(STEP) * D1 / D2) : 1;
    }
    if (STEP == 0) STEP = 1;
    if (STEP > kLongestStep) STEP = kLongestStep;

    POWPREV = POWTRY;
    NCUR = NTRY;
  }
}
