// The speed levers of the series routines, chosen when the project is
// configured (QZ_PLAIN turns all of them off).  None of them changes a bit
// of any result, any fault flag or the order of any error report: each is
// taken only where that has been shown.
//   hoist  per-call invariants worked out once: log x, log(1 - x) and
//          ln Gamma(b) of the beta ratios, log10 RHO2 of the coefficients;
//   skip   exp(e) and 10^L not called where their result is +0, log10(1)
//          not called (it is +0), a beta ratio's continued fraction not run
//          where the ratio is provably exactly 1 (for a run of terms at
//          once), the noncentral beta's bound logarithms not taken where
//          their exponents settle its test;
//   reuse  the beta ratios of a series, ln Gamma(a + j) and
//          ln Gamma(a + j + b) kept per thread from one call to the next,
//          the logarithms of the coefficient recurrence in tables shared by
//          all threads;
//   pair   the continued fractions of consecutive terms worked out side by
//          side in vector registers: four in one 256-bit register where the
//          processor has AVX, else two in one 128-bit register.
// A build that does not say (the Python and R packages, the page in the
// browser) gets every lever.
#pragma once

#ifndef QZ_LEVER_HOIST
#define QZ_LEVER_HOIST 1
#endif
#ifndef QZ_LEVER_SKIP
#define QZ_LEVER_SKIP 1
#endif
#ifndef QZ_LEVER_REUSE
#define QZ_LEVER_REUSE 1
#endif
#ifndef QZ_LEVER_PAIR
#define QZ_LEVER_PAIR 1
#endif

namespace levers {

inline constexpr bool kHoist = QZ_LEVER_HOIST != 0;
inline constexpr bool kSkip = QZ_LEVER_SKIP != 0;
inline constexpr bool kReuse = QZ_LEVER_REUSE != 0;
inline constexpr bool kPair = QZ_LEVER_PAIR != 0;
inline constexpr bool kAny = kHoist || kSkip || kReuse || kPair;

}  // namespace levers
