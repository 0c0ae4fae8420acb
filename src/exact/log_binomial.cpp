// Binomial density in logarithms, after Loader (2000), "Fast and accurate
// computation of binomial probabilities":
//
//   C(N, x) p^x q^(N-x) = sqrt(N / (2 pi x (N - x)))
//       exp(S(N) - S(x) - S(N - x) - D(x, N p) - D(N - x, N q)),
//
// with S the error of Stirling's formula and D(x, M) = x log(x/M) + M - x
// the deviance.  Both pieces are small where the density is not, so the
// logarithm keeps its absolute accuracy for N in the billions, where the
// difference of log-gamma values would lose it.
#include "exact/log_binomial.h"

#include <cmath>
#include <limits>

namespace rhosq::exact {

namespace {

// S(z) at z = 1/2, 1, 3/2, ..., 15 (40-digit values of the definition).
constexpr wide kStirlingErrorAtHalves[30] = {
    0.1534264097200273452913839L,   0.08106146679532725821967026L,
    0.0548141210519176538961387L,   0.04134069595540929409382208L,
    0.03316287351993628748511051L,  0.02767792568499833914878929L,
    0.02374616365629749597133028L,  0.02079067210376509311152277L,
    0.01848845053267318523077936L,  0.01664469118982119216319487L,
    0.01513497322191737887351384L,  0.01387612882307074799874573L,
    0.01281046524292022692425066L,  0.01189670994589177009505572L,
    0.01110455975820691732663076L,  0.01041126526197209649747857L,
    0.009799416126158803298390373L, 0.009255462182712732917728637L,
    0.008768700134139385462955047L, 0.008330563433362871256469319L,
    0.007934114564314020547249562L, 0.007573675487951840794972024L,
    0.007244554301320383179546197L, 0.006942840107209529865664153L,
    0.006665247032707682442356181L, 0.006408994188004207068439631L,
    0.006171712263039457647534605L, 0.005951370112758847735624416L,
    0.005746216513010115682026102L, 0.00555473355196280137103869L,
};

// Coefficients of Stirling's series S(z) ~ sum_k B_2k / (2k (2k - 1) z^(2k-1)).
constexpr wide kStirlingSeries[8] = {
    1.0L / 12, -1.0L / 360, 1.0L / 1260, -1.0L / 1680,
    1.0L / 1188, -691.0L / 360360, 1.0L / 156, -3617.0L / 122400,
};

// 1 / (2k + 1), k = 1, 2, ...: the deviance's series in v^2 < 1/100 needs
// fewer than 12 of them for a wide value.
constexpr int kOddReciprocals = 12;
constexpr wide kOddReciprocal[kOddReciprocals] = {
    1.0L / 3,  1.0L / 5,  1.0L / 7,  1.0L / 9,  1.0L / 11, 1.0L / 13,
    1.0L / 15, 1.0L / 17, 1.0L / 19, 1.0L / 21, 1.0L / 23, 1.0L / 25,
};

constexpr wide kLogSqrt2Pi = 0.918938533204672741780329736406L;  // log(sqrt(2 pi))
constexpr wide kLog2Pi = 1.83787706640934548356065947281L;        // log(2 pi)

}  // namespace

template <class Real>
Real stirling_error(Real z) {
  if (z <= 15.0) {
    const Real twice = 2 * z;
    if (twice == std::floor(twice) && twice >= 1.0) {
      return static_cast<Real>(kStirlingErrorAtHalves[static_cast<int>(twice) - 1]);
    }
    return std::lgamma(z + 1) - (z + Real(0.5)) * std::log(z) + z - static_cast<Real>(kLogSqrt2Pi);
  }
  // The series, to as many terms as the size of z needs for the accuracy
  // of a wide value: each next term is below 1e-20 there.
  const int terms = z > 1e4 ? 2 : z > 400 ? 3 : z > 100 ? 4 : z > 40 ? 5 : 8;
  const Real inverse = 1 / z;
  const Real inverse2 = inverse * inverse;
  Real sum = static_cast<Real>(kStirlingSeries[terms - 1]);
  for (int i = terms - 2; i >= 0; --i) sum = static_cast<Real>(kStirlingSeries[i]) + sum * inverse2;
  return sum * inverse;
}

template <class Real>
Real deviance(Real x, Real M) {
  if (std::fabs(x - M) < 0.1 * (x + M)) {
    // x log(x/M) + M - x = (x - M) v + 2 x sum_{k>=1} v^(2k+1) / (2k + 1),
    // v = (x - M) / (x + M), all of whose terms have one sign.
    const Real v = (x - M) / (x + M);
    const Real vv = v * v;
    Real sum = (x - M) * v;
    Real power = 2 * x * v;
    for (int k = 0; k < kOddReciprocals; ++k) {
      power *= vv;
      const Real next = sum + power * static_cast<Real>(kOddReciprocal[k]);
      if (next == sum) return next;
      sum = next;
    }
    return sum;
  }
  return x * std::log(x / M) + M - x;
}

template <class Real>
Real log_binomial(Real x, Real N, Real p, Real q, Real factor) {
  constexpr Real kMinusInf = -std::numeric_limits<Real>::infinity();
  if (x < 0.0 || x > N) return kMinusInf;
  if (p == 0.0) return x == 0.0 ? 0.0 : kMinusInf;
  if (q == 0.0) return x == N ? 0.0 : kMinusInf;
  const Real log_factor = factor == 1 ? Real(0) : std::log(factor);
  // The logarithm of the larger of p and q from the smaller, which is the
  // one that carries all its digits.
  if (x == 0.0) return N * (q < p ? std::log(q) : std::log1p(-p)) + log_factor;
  if (x == N) return N * (p < q ? std::log(p) : std::log1p(-q)) + log_factor;
  const Real log_front = stirling_error(N) - stirling_error(x) - stirling_error(N - x) -
                         deviance(x, N * p) - deviance(N - x, N * q);
  // The factor joins the width, so that one logarithm serves both.
  const Real width = x * (N - x) / N / (factor * factor);
  return log_front - 0.5 * (static_cast<Real>(kLog2Pi) + std::log(width));
}

template double stirling_error(double);
template long double stirling_error(long double);
template double deviance(double, double);
template long double deviance(long double, long double);
template double log_binomial(double, double, double, double, double);
template long double log_binomial(long double, long double, long double, long double,
                                  long double);

}  // namespace rhosq::exact
