// Distribution function of the sample squared multiple correlation
//
//   P(RSQUARE <= x) = sum_{j >= 0} w_j I_x(a + j, b),
//   w_j = (m)_j / j! rho2^j (1 - rho2)^m,
//
// with a = (NVAR - 1) / 2, b = (N - NVAR) / 2 and m = (N - 1) / 2 = a + b:
// a mixture of beta distributions with negative binomial weights.  Each
// term is assembled as a base-10 logarithm and exponentiated once, since for
// large N with rho2 near 1 the factor (1 - rho2)^m underflows and the
// coefficient (m)_j / j! rho2^j overflows while their product with the beta
// ratio stays representable.  PROC supplies log10 of the coefficient by
// recurrence over consecutive calls.
//
// The terms rise to a peak and fall.  Two stopping rules rest on
//
//   J+ = (2 (N - 3) rho2 + 2 - p + sqrt(D)) / (4 (1 - rho2)),
//   D  = (p - 2)^2 + 4 rho2 (N - 3) (N - NVAR),
//
// the larger root of rho2 (m + J - 1)^2 = (a + J - 1) J, above which the
// ratio of consecutive coefficients of 2F1(m, m; a; rho2),
//
//   RATIO = (m + J - 1)^2 rho2 / ((a + J - 1) J),
//
// an upper bound of the ratio of consecutive terms, is below 1:
//   - below JMAX = trunc(J+) + 2, the series ends once the terms fall and
//     (JMAX - J) TERM <= 1e-18;
//   - above J+, it ends once the geometric tail TERM / (1 - RATIO) < 1e-7.
// Terms below 1e-16 are summed apart and added to the others at the end.
// After 10000001 terms the partial sum is returned with IFAULT = 1.
//
// At x = 1 every beta ratio is 1 and the terms are the weights alone, whose
// total is exactly 1.  For rho2 near 1 they peak far beyond 10^7 terms, and
// the partial sum at the limit would be a wrong value; there the limit
// returns the exact total 1 with IFAULT = 0 instead.  A term that is not a
// finite number (shape parameters outside the domain, N <= NVAR or NVAR < 2)
// leaves a sum that is no probability and that no later term can mend: it
// is returned at once with IFAULT = 1.
//
// With IPRINT = 1 a console record ('.', \) follows every JMAX / 15
// completed terms (none when JMAX < 15).  The first record of a run of them
// is taken as line control and shows no dot.
//
// Speed levers (probfn/levers.h) change no bit of the result, of IFAULT, of
// the dots or of any error report.  They are taken only for 2 <= NVAR < N,
// 0 <= RSQ <= 1 and 0 < RHO2 < 1 (the plain loop serves every other input),
// where the only calls in the term loop that can end the run are exp in the
// beta ratio, log10 of the ratio and the power 10^L; the levers make them
// with the same arguments in the same order, and leave one out only where
// its result is known and it cannot report.  Everything else they take
// from elsewhere (log, log10 and log-gamma of positive arguments) cannot
// report:
//   hoist  the beta ratios' invariants (BetaSeries); in PROC, log10 RHO2
//          once per call, and log10(HCJ) taken as log10(HAJ): HC = a + b
//          equals HA = m to the bit, so HCJ and HAJ are the same numbers;
//   reuse  the ratios I of a call kept per thread for the next call with
//          the same RSQ, a and b (a search over RHO2; RatioTable), and
//          ln Gamma(a + J), ln Gamma(a + J + b) for the next with the same a
//          and b, and 10^L with its L for the next with the same m and RHO2,
//          taken where L has the same bits (TermTable); log10(m + J - 1) and
//          log10(J) from the tables that all threads share (log10_table):
//          the same arguments give the same values, and a kept value was
//          worked out without a report, which it would give again;
//   skip   in BetaSeries, exp below its underflow bound and the continued
//          fraction of a ratio that is provably exactly 1, one term at a
//          time or a run of them at once (BetaSeries::one_in_run); here,
//          log10 of a ratio of exactly 1 (it is +0), and 10^L for L below
//          underflow::kPow10IsZeroBelow, where TERM is +0 in any case; and
//          with hoist and reuse, stretches of terms of ratio 1 whose TERM
//          is so known, or kept, summed in a loop that calls nothing, with
//          the same numbers in the same order;
//   pair   in BetaSeries, the continued fractions of terms J to J + 3 (or
//          J and J + 1 without AVX) worked out side by side.
//
// Terms that are 0.  Where log10 of the weight alone, TLOG + LOGC, lies
// below underflow::kPow10IsZeroBelow and the ratio I lies in (0, 1], L is
// at most TLOG + LOGC (log10 I <= 0, and rounding keeps the order) and TERM
// is +0 whatever I is.  In that range the sums do not change (+0 added to a
// sum that is +0 or positive), the ratio test is settled without I (TAIL is
// 0, so it stops the series exactly when RATIO < 1), and the dot counter
// advances as always.  Still open there are: I = 0 exactly (the series
// ends), an I that is not a number (the fault of a non-finite term), and,
// below JMAX, the falling-term stop test, which compares L with the previous
// L and so depends on the last bit of log10 I.  IFAULT cannot change: BETAI2
// faults only for RSQ outside [0, 1], which the levers leave to the plain
// loop.  The three open ones rest on the continued fraction, so the weight
// alone settles nothing; what settles them is the ratio being exactly 1,
// which BetaSeries shows without the fraction where the point lies far above
// the bulk of Beta(a + J, b) (front factor times a bound of the fraction
// below 2^-55), for long runs of terms without their log-gamma values.
// Then I = 1, log10 I = +0 and L = TLOG + LOGC are exact, and so are both
// stop tests; TLOG itself is worked out as always (its last bit
// enters the falling-term test).  In the heavy cases (large N, RHO2 near 1)
// such terms are about nine tenths of the series: at N = 100000, NVAR = 5,
// RHO2 = 0.9 and RSQ = 0.9, about 432000 of the first 464000 terms: nearly
// all of those whose weight underflows, and 60000 whose weight does not.
// The others are summed in full.
#include "rsq/FRLEE.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "probfn/BETAI2.h"
#include "probfn/BETAI2_series.h"
#include "probfn/GAML.h"
#include "probfn/levers.h"
#include "probfn/log10_table.h"
#include "probfn/term_table.h"
#include "probfn/underflow.h"
#include "runtime/checked_math.h"
#include "runtime/console.h"
#include "runtime/int32.h"

namespace {

constexpr rt::int32 kJmaxOffset = 2;
constexpr rt::int32 kDotsPerSeries = 15;
constexpr double kLargeTerm = 1.0e-16;      // smaller terms are summed apart
constexpr double kStopBelowJmax = 1.0e-18;  // bound on (JMAX - J) TERM
constexpr double kTailBound = 1.0e-7;       // bound on the geometric tail
constexpr rt::int32 kMaxTermIndex = 10000000;
constexpr double kFirstPrevLog = -1.0e+307;

// The smallest normalized double; its log10 stands for the logarithm of a
// zero coefficient.
constexpr double kCoefficientFloor = 2.2250738585072014e-308;


// The calls of the term loop as written: BETAI2, PROC, log10 and the power.
class PlainTerms {
 public:
  PlainTerms(const double& RSQ, const double& RHO2, double a, double b, double m)
      : rsq_(RSQ), rho2_(RHO2), a_(a), b_(b), m_(m) {}

  double ratio(rt::int32, const double& a_j, std::int32_t& IFAULT) {
    return BETAI2(rsq_, a_j, b_, IFAULT);
  }
  void coefficient(rt::int32 J, std::int32_t& IFAULT) {
    PROC(TLOG, m_, a_ + b_, rho2_, J, IFAULT, HAJ, HCJ);
  }
  static constexpr bool kStretches = false;

  // log10 of the term and the term, for its ratio I.
  void term(rt::int32, double ratio_beta, double log_c, double& log_term, double& TERM) const {
    log_term = rt::log10(ratio_beta) + TLOG + log_c;
    TERM = rt::pow(10.0, log_term);
  }

  double TLOG = 0.0;

 private:
  const double& rsq_;
  const double& rho2_;
  double a_, b_, m_;
  double HAJ = 0.0;
  double HCJ = 0.0;
};

// The same values with the levers (see the header comment).  Kept per
// thread (lever "reuse"): the ratios I of the terms for one RSQ, a and b
// (a search over RHO2), ln Gamma(a + J), ln Gamma(a + J + b) for one a
// and b, and the powers 10^L of the terms that do not underflow, with
// their L, for one m and RHO2 (a term of ratio 1 has the same L in every
// call: a search over RSQ); shared by all threads, the logarithms of the
// coefficients' factors m + J - 1 and J.
using GammaTable = TermTable<2>;    // ln Gamma(a + J), ln Gamma(a + J + b)
using PowerTable = TermTable<2>;    // L and 10^L of term J

class LeveredTerms {
 public:
  // 2 <= NVAR < N, 0 <= RSQ <= 1, 0 < RHO2 < 1.
  static bool usable(const double& RSQ, const double& RHO2, double a, double b, double m) {
    return levers::kAny && a > 0.0 && BetaSeries::usable(RSQ, b) && RHO2 > 0.0 && RHO2 < 1.0 &&
           a + b == m;
  }

  // `expected`: the number of terms the series may be expected to take.
  LeveredTerms(const double& RSQ, const double& RHO2, double a, double b, double m, std::int64_t expected)
      : beta_(RSQ, b), rho2_(RHO2), a_(a), b_(b), m_(m),
        log_hz_(levers::kHoist ? rt::log10(RHO2) : 0.0),
        log_haj_(m + 1.0, expected), log_j_(2.0, expected) {
    if (levers::kReuse) {
      ratios().begin({RSQ, a, b});
      gammas().begin({a, b});
      powers().begin({m, RHO2});
    }
  }

  double ratio(rt::int32 J, const double& a_j, std::int32_t& IFAULT) {
    IFAULT = 0;
    if (levers::kReuse) {
      if (const double* kept = ratios().find(J)) return *kept;
    }
    const double value = fresh_ratio(J, a_j);
    if (levers::kReuse) ratios().store(J, value);
    return value;
  }

  void coefficient(rt::int32 J, std::int32_t& IFAULT) {
    if (J < 2) {
      double log_coefficient = TLOG;   // TLOG's address kept to itself
      PROC(log_coefficient, m_, a_ + b_, rho2_, J, IFAULT, HAJ, HCJ);
      TLOG = log_coefficient;
      return;
    }
    IFAULT = 0;
    TLOG = next_log_coefficient(J, TLOG);
  }

  // Stretches of terms of ratio 1 are taken by a loop of their own
  // (sum_series).
  static constexpr bool kStretches = levers::kHoist && levers::kReuse && levers::kSkip;

  void term(rt::int32 J, double ratio_beta, double log_c, double& log_term, double& TERM) {
    log_term = (levers::kSkip && ratio_beta == 1.0 ? 0.0 : rt::log10(ratio_beta)) + TLOG + log_c;
    if (levers::kSkip && log_term < underflow::kPow10IsZeroBelow) {
      TERM = 0.0;
      return;
    }
    if (!levers::kReuse) {
      TERM = rt::pow(10.0, log_term);
      return;
    }
    PowerTable::Values* kept = powers().find(J);
    if (kept_for(kept, log_term)) {
      TERM = (*kept)[1];
      return;
    }
    TERM = rt::pow(10.0, log_term);
    if (kept != nullptr) {
      *kept = {log_term, TERM};
    } else {
      powers().store(J, {log_term, TERM});
    }
  }

  // A stretch of terms from J (>= 2) on that are known to have the ratio
  // 1 without a call, and whose coefficients' logarithms are at hand in
  // the shared tables: at most `most` of them (none without the levers
  // "hoist" and "reuse").
  struct Stretch {
    rt::int32 count = 0;
    const double* log_haj = nullptr;   // log10(m + J - 1) of its terms
    const double* log_j = nullptr;     // log10(J)
  };
  Stretch ones_stretch(rt::int32 J, rt::int32 most) {
    Stretch stretch;
    if (!kStretches || J < 2 || most <= 0) return stretch;
    std::int64_t count = std::min<std::int64_t>(std::max(beta_.shown_ones_from(J), ratios().ones_from(J)), most);
    if (count <= 0) return stretch;
    count = std::min(count, log_haj_.span(J - 2, stretch.log_haj));
    count = std::min(count, log_j_.span(J - 2, stretch.log_j));
    stretch.count = static_cast<rt::int32>(std::max<std::int64_t>(count, 0));
    return stretch;
  }
  // TLOG of term k of a stretch from the previous one: the recurrence of
  // next_log_coefficient with the same numbers.
  double stretch_log_coefficient(const Stretch& stretch, rt::int32 k, double previous) const {
    const double log_haj = stretch.log_haj[k];
    return 2.0 * log_haj + previous + log_hz_ - stretch.log_j[k] - log_haj;
  }
  // TERM of term J with ratio 1 and L = log_term, as term() works it
  // out, where that is known without a call.
  bool known_term(rt::int32 J, double log_term, double& TERM) {
    if (log_term < underflow::kPow10IsZeroBelow) {
      TERM = 0.0;
      return true;
    }
    const PowerTable::Values* kept = powers().find(J);
    if (!kept_for(kept, log_term)) return false;
    TERM = (*kept)[1];
    return true;
  }
  // The ratios of `count` terms from J kept, as ratio() keeps them.
  void took_ones(rt::int32 J, rt::int32 count) {
    if (levers::kReuse) ratios().store_ones(J, count);
  }

  double TLOG = 0.0;

 private:
  static RatioTable& thread_ratios() {
    thread_local RatioTable values;
    return values;
  }
  static GammaTable& thread_gammas() {
    thread_local GammaTable values;
    return values;
  }
  static PowerTable& thread_powers() {
    thread_local PowerTable values;
    return values;
  }
  // A kept power serves the L it was worked out for, to the bit.
  static bool kept_for(const PowerTable::Values* kept, double log_term) {
    return kept != nullptr && std::bit_cast<std::uint64_t>((*kept)[0]) == std::bit_cast<std::uint64_t>(log_term);
  }
  RatioTable& ratios() { return ratios_; }
  GammaTable& gammas() { return gammas_; }
  PowerTable& powers() { return powers_; }

  // PROC's recurrence for J >= 2, from TLOG of term J - 1.  m + J - 1 is
  // exact (below 2^53): the number PROC's increments reach.
  double next_log_coefficient(rt::int32 J, double previous) {
    const double HAJ_now = m_ + static_cast<double>(J - 1);
    const double jd = static_cast<double>(J);
    const double log_haj = levers::kReuse ? log_haj_.at(J - 2) : rt::log10(HAJ_now);
    const double log_hz = levers::kHoist ? log_hz_ : rt::log10(rho2_);
    const double log_j = levers::kReuse ? log_j_.at(J - 2) : rt::log10(jd);
    const double log_hcj = levers::kHoist ? log_haj : rt::log10(HAJ_now);
    return 2.0 * log_haj + previous + log_hz - log_j - log_hcj;
  }

  double fresh_ratio(rt::int32 J, const double& a_j) {
    if (beta_.one_in_run(J, a_)) return 1.0;
    const double next = a_ + static_cast<double>(J + 1);   // the next term's a + J
    if (!levers::kReuse) return beta_.ratio(a_j, next);
    const GammaTable::Values& lgamma = gammas().at(J, [this](rt::int32 j, GammaTable::Values& v) {
      const double a_jj = a_ + static_cast<double>(j);
      v[0] = GAML(a_jj);
      v[1] = GAML(a_jj + b_);
    });
    return beta_.ratio(a_j, lgamma[1], lgamma[0], next);
  }

  // This thread's tables (lever "reuse").
  RatioTable& ratios_ = thread_ratios();
  GammaTable& gammas_ = thread_gammas();
  PowerTable& powers_ = thread_powers();
  BetaSeries beta_;
  const double& rho2_;
  double a_, b_, m_;
  double log_hz_;
  // log10(m + J - 1) and log10(J) from J = 2 (lever "reuse").
  log10_table::Sequence log_haj_;
  log10_table::Sequence log_j_;
  double HAJ = 0.0;
  double HCJ = 0.0;
};

struct Series {
  double a, b, m, log_c;
  rt::int32 JMAX, NDOT;
};

template <typename Terms>
double sum_series(const double& RSQ, const double& RHO2, const Series& s, Terms& terms, std::int32_t& IFAULT,
                  const std::int32_t& IPRINT) {
  double large_sum = 0.0;
  double small_sum = 0.0;
  double prev_log = kFirstPrevLog;
  double TAIL = 1.0;
  rt::int32 dots = 0;

  // Term J summed and the stop tests made; true when the series ends.
  const auto ends_with = [&](rt::int32 J, double log_term, double TERM) {
    if (TERM >= kLargeTerm) {
      large_sum += TERM;
    } else {
      small_sum += TERM;
    }
    if (!std::isfinite(TERM)) {
      IFAULT = 1;
      return true;
    }
    const double terms_left = static_cast<double>(rt::sub(s.JMAX, J));
    if (terms_left * TERM <= kStopBelowJmax && log_term < prev_log && J > 1 && J < s.JMAX) return true;
    prev_log = log_term;
    if (J > 0) {
      const double jd = static_cast<double>(J);
      const double upper = s.m + jd - 1.0;
      const double RATIO = upper * upper * RHO2 / ((s.a + jd - 1.0) * jd);
      if (RATIO < 1.0) TAIL = TERM / (1.0 - RATIO);
      if (RATIO < 1.0 && TAIL < kTailBound) return true;
    }
    return false;
  };
  // On to term J + 1, with its dot record; false beyond the last term.
  const auto advance = [&](rt::int32& J) {
    J = rt::add(J, 1);
    dots = rt::add(dots, 1);
    if (dots == s.NDOT && IPRINT == 1) {
      rt::console().record(".", rt::kNoAdvance);
      dots = 0;
    }
    return J <= kMaxTermIndex;
  };
  // The partial sum at the limit; at RSQ = 1, the weights' total.
  const auto at_limit = [&] {
    if (RSQ == 1.0) return 1.0;   // IFAULT is 0
    IFAULT = 1;
    return large_sum + small_sum;
  };

  for (rt::int32 J = 0;;) {
    if constexpr (Terms::kStretches) {
      // Stretches of terms of ratio 1 whose TERM is known without a call,
      // in a loop without calls, as long as no dot record falls due and
      // the limit is not reached: the same numbers as one at a time below.
      for (bool more = true; more;) {
        const rt::int32 before_dot = IPRINT == 1 && s.NDOT > 0 ? rt::sub(rt::sub(s.NDOT, dots), 1) : kMaxTermIndex;
        const auto stretch = terms.ones_stretch(J, std::min(before_dot, rt::sub(kMaxTermIndex, J)));
        double log_coefficient = terms.TLOG;
        bool ended = false;
        rt::int32 k = 0;
        for (; k < stretch.count && !ended; ++k) {
          const double next = terms.stretch_log_coefficient(stretch, k, log_coefficient);
          const double log_term = 0.0 + next + s.log_c;
          double TERM = 0.0;
          if (!terms.known_term(J + k, log_term, TERM)) break;
          log_coefficient = next;
          ended = ends_with(J + k, log_term, TERM);
        }
        terms.TLOG = log_coefficient;
        terms.took_ones(J, k);
        if (ended) return large_sum + small_sum;
        J = rt::add(J, k);
        dots = rt::add(dots, k);
        more = k > 0 && k == stretch.count;
      }
    }
    const double a_j = s.a + static_cast<double>(J);
    const double ratio_beta = terms.ratio(J, a_j, IFAULT);
    if (IFAULT != 0) return -1.0;
    if (ratio_beta == 0.0) break;   // this term and all later ones are 0

    terms.coefficient(J, IFAULT);
    if (IFAULT != 0) return -1.0;

    double log_term = 0.0;
    double TERM = 0.0;
    terms.term(J, ratio_beta, s.log_c, log_term, TERM);
    if (ends_with(J, log_term, TERM)) break;
    if (!advance(J)) return at_limit();
  }
  return large_sum + small_sum;
}

}  // namespace

double FRLEE(const double& RSQ, const double& RHO2, const std::int32_t& N,
             const std::int32_t& NVAR, std::int32_t& IFAULT,
             const std::int32_t& IPRINT) {
  // Only for its domain: a negative RHO2 ends the run here.
  static_cast<void>(rt::sqrt(RHO2));

  const rt::int32 p = rt::sub(NVAR, 1);
  const rt::int32 q = rt::sub(N, NVAR);
  const double pd = static_cast<double>(p);
  const double qd = static_cast<double>(q);
  Series s{};
  s.a = 0.5 * pd;
  s.b = 0.5 * qd;
  s.m = 0.5 * static_cast<double>(rt::sub(N, 1));
  s.log_c = s.m * rt::log10(1.0 - RHO2);

  const double n3 = static_cast<double>(rt::sub(N, 3));
  const double d = (pd - 2.0) * (pd - 2.0) + 4.0 * RHO2 * n3 * qd;
  const double j_plus = (2.0 * n3 * RHO2 + 2.0 - pd + rt::sqrt(d)) / (4.0 * (1.0 - RHO2));
  s.JMAX = rt::add(rt::to_int32(j_plus), kJmaxOffset);
  s.NDOT = s.JMAX / kDotsPerSeries;

  if (LeveredTerms::usable(RSQ, RHO2, s.a, s.b, s.m)) {
    const std::int64_t expected = std::clamp<std::int64_t>(std::int64_t{s.JMAX} + s.JMAX / 8 + 64, 0, kMaxTermIndex);
    LeveredTerms terms(RSQ, RHO2, s.a, s.b, s.m, expected);
    return sum_series(RSQ, RHO2, s, terms, IFAULT, IPRINT);
  }
  PlainTerms terms(RSQ, RHO2, s.a, s.b, s.m);
  return sum_series(RSQ, RHO2, s, terms, IFAULT, IPRINT);
}

// c_J = (HA)_J (HA)_J / ((HC)_J J!) HZ^J, in log10, from c_(J-1):
//   log10 c_J = 2 log10(HA + J - 1) + log10 c_(J-1) + log10 HZ
//               - log10 J - log10(HC + J - 1).
// HAJ and HCJ carry HA + J - 1 and HC + J - 1 from call to call.  A zero
// coefficient (HA = 0, or HZ = 0 at J = 1) takes the floor value; a lower
// parameter HC <= 0 is a fault.
void PROC(double& TLOG, const double& HA, const double& HC, const double& HZ,
          const std::int32_t& J, std::int32_t& IFAULT, double& HAJ,
          double& HCJ) {
  IFAULT = 0;
  if (J == 0) {
    TLOG = 0.0;
    return;
  }
  if (J == 1) {
    if (HA == 0.0) {
      TLOG = rt::log10(kCoefficientFloor);
      return;
    }
    if (HC <= 0.0) {
      TLOG = rt::log10(kCoefficientFloor);
      IFAULT = 1;
      return;
    }
    HAJ = HA;
    HCJ = HC;
    const double c = HZ * HAJ * HAJ / (HCJ * static_cast<double>(J));
    TLOG = c == 0.0 ? rt::log10(kCoefficientFloor) : rt::log10(c);
    return;
  }
  HAJ = HAJ + 1.0;
  HCJ = HCJ + 1.0;
  // One logarithm per statement: the first one outside its domain is the
  // one reported.
  const double log_haj = rt::log10(HAJ);
  const double log_hz = rt::log10(HZ);
  const double log_j = rt::log10(static_cast<double>(J));
  const double log_hcj = rt::log10(HCJ);
  TLOG = 2.0 * log_haj + TLOG + log_hz - log_j - log_hcj;
}
