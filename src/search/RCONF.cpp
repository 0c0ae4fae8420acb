// Confidence interval and lower confidence bound for RHO2
//
// From the observed RSQ of N cases on NVAR variables and a confidence level
// CONF, with F(r; x) = P(RSQUARE <= r | RHO2 = x) falling in x:
//   PLEVEL = 1 - F(RSQ; 0), the probability level of RSQ under RHO2 = 0;
//   RLOW   solves F(RSQ; RLOW)   = (1 + CONF)/2,
//   RHIGH  solves F(RSQ; RHIGH)  = (1 - CONF)/2   (two-sided interval),
//   RBOUND solves F(RSQ; RBOUND) = CONF           (one-sided bound).
// An end whose equation has no root above 0 (F(RSQ; 0) does not exceed its
// target) is 0 without a search.  Each other end is found by the RHO2 search
// (ROOT), first with the fast approximation LEE70 and then, with IACC = 1,
// refined with the series FRLEE from the fast result.  The fast search
// starts from the normal approximation
//
//   CENTER - z(target) * sqrt(V),
//   CENTER = RSQ - (1 - RSQ)(p - 3)/(n - p)           (bias-adjusted),
//   V      = 4 RSQ (1 - RSQ)^2 (n - p)^2 / ((n^2 - 1)(n + 3)),
//
// the large-sample variance of RSQUARE taken at RSQ, clamped away from the
// ends of [0, 1].  The three ends are searched independently.  A fault in
// F(RSQ; 0) gives PLEVEL = -1 and leaves the three ends as they were.
#include "search/RCONF.h"

#include "probfn/GAUINV.h"
#include "rsq/FRLEE.h"
#include "rsq/RSQDF.h"
#include "runtime/checked_math.h"
#include "runtime/console.h"
#include "search/ROOT.h"

namespace {

constexpr double kStartFloor = 0.0001;        // lowest start of RLOW, RBOUND
constexpr double kUpperStartFloor = 0.0001;   // RHIGH starts at or below it ...
constexpr double kUpperStartLow = 0.000002;   // ... start here instead
constexpr double kStartCeiling = 0.99999;     // highest start of RHIGH, RBOUND
constexpr double kFaultLevel = -1.0;          // PLEVEL when F(RSQ; 0) faults


struct Announcements {
  const char* fast;
  const char* high_accuracy;
};

constexpr Announcements kLowerLimit{
    " ITERATING LOWER LIMIT -- FAST APPROXIMATION",
    " ITERATING LOWER LIMIT -- HIGH ACCURACY"};
constexpr Announcements kUpperLimit{
    " ITERATING UPPER LIMIT -- FAST APPROXIMATION",
    " ITERATING UPPER LIMIT -- HIGH ACCURACY"};
constexpr Announcements kLowerBound{
    " ITERATING LOWER CONFIDENCE BOUND -- FAST APPROXIMATION",
    " ITERATING LOWER CONFIDENCE BOUND -- HIGH ACCURACY"};

// The searches of one end from the start already in END: fast, then with
// IACC = 1 high accuracy from the fast result, whose fault flag replaces the
// fast one.
void search_end(double& END, std::int32_t& IFEND, const Announcements& text,
                const std::int32_t& N, const std::int32_t& NVAR,
                const double& RSQ, const double& TARGET,
                const std::int32_t& IACC) {
  rt::console().record(text.fast);
  ROOT(END, N, NVAR, RSQ, TARGET, IFEND, kFastMethod, kShowProgress);
  if (IACC != kSeriesMethod) return;
  rt::console().record(text.high_accuracy);
  ROOT(END, N, NVAR, RSQ, TARGET, IFEND, kSeriesMethod, kShowProgress);
}

}  // namespace

void RCONF(const std::int32_t& NVAR, const double& RSQ, const std::int32_t& N,
           const double& CONF, double& RLOW, double& RHIGH, double& RBOUND,
           std::int32_t& IFLOW, std::int32_t& IFHIGH, std::int32_t& IFBOUND,
           const std::int32_t& IACC, double& PLEVEL) {
  IFLOW = 0;
  IFHIGH = 0;
  IFBOUND = 0;
  const double ALPHA2 = (1.0 - CONF) / 2.0;
  const double UPPERQ = 1.0 - ALPHA2;

  std::int32_t fault = 0;
  const double rho2_null = 0.0;
  const double F0 = FRLEE(RSQ, rho2_null, N, NVAR, fault, kSilent);
  if (fault != 0) {
    PLEVEL = kFaultLevel;
    return;
  }
  PLEVEL = 1.0 - F0;

  const double n = N;
  const double p = NVAR;
  const double CENTER = RSQ - (1.0 - RSQ) * (p - 3.0) / (n - p);
  const double V = 4.0 * RSQ * ((1.0 - RSQ) * (1.0 - RSQ)) *
                   ((n - p) * (n - p)) / ((n * n - 1.0) * (n + 3.0));
  // A larger target gives a smaller end, F falling in RHO2.
  const auto start = [&](const double& target) {
    return CENTER - GAUINV(target) * rt::sqrt(V);
  };

  if (F0 <= UPPERQ) {
    RLOW = 0.0;
  } else {
    RLOW = start(UPPERQ);
    if (RLOW < kStartFloor) RLOW = kStartFloor;
    search_end(RLOW, IFLOW, kLowerLimit, N, NVAR, RSQ, UPPERQ, IACC);
  }

  if (F0 <= ALPHA2) {
    RHIGH = 0.0;
  } else {
    RHIGH = start(ALPHA2);
    if (RHIGH <= kUpperStartFloor) RHIGH = kUpperStartLow;
    if (RHIGH >= kStartCeiling) RHIGH = kStartCeiling;
    search_end(RHIGH, IFHIGH, kUpperLimit, N, NVAR, RSQ, ALPHA2, IACC);
  }

  if (CONF >= F0) {
    RBOUND = 0.0;
  } else {
    RBOUND = start(CONF);
    if (RBOUND < kStartFloor) RBOUND = kStartFloor;
    if (RBOUND >= kStartCeiling) RBOUND = kStartCeiling;
    search_end(RBOUND, IFBOUND, kLowerBound, N, NVAR, RSQ, CONF, IACC);
  }
}
