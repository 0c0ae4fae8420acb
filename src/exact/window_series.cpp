// The mixture's tails where its weights fit a short window
//
//   F = sum_j w_j I_j,  S = sum_j w_j J_j,  I_j = I_x(a + j, b),  J_j = 1 - I_j,
//
// with I_j = I_{h+1} + sum_{j<=i<=h} T_i and J_j = J_l + sum_{l<=i<j} T_i
// (T_i = I_i - I_{i+1}, the beta steps) inside the window l..h of the
// weights above 2^-72 of the largest, summed over j:
//
//   F = I_{h+1} C_h + sum_{l<=i<=h} T_i C_i,   C_i = sum_{l<=j<=i} w_j,
//   S = J_l C_h + sum_{l<=i<h} T_i D_i,       D_i = sum_{i<j<=h} w_j,
//
// up to the weights outside the window, whose share is bounded by geometric
// series (the ratios of consecutive weights fall away from the mode) and
// must be below the tolerance of the sum.  Every term is positive.
//
// The steps are T_{l+d} = T_l g_d x^d, g_d = (A + B)_d / (A + 1)_d with
// A = a + l and B = b, so both sums are power series in x whose
// coefficients depend on the design and rho2 only.  So are those of the one
// beta ratio each tail needs besides, from its power series
//
//   I_x(A, B) = T sum_i (A + B)_i / (A + 1)_i x^i,
//   1 - I_x(A, B) = T A / B sum_i (A + B)_i / (B + 1)_i (1 - x)^i,
//
// whichever is expected to need fewer terms; the other tail of the ratio is
// then 1 minus it, unless that would magnify the rounding of the sum beyond
// 2^-54, when the other series gives it directly.  The lower tail's ratio
// I_{h+1} in x continues F's own series past the window.
//
// The coefficients are kept for the last design and rho2 of each thread (at
// most kLongestWindow + kLongestSeries of each kind), so that many values of
// one distribution share them.  Per value there remain the front factor
// T_l in Loader's form (two deviances and an exponential) and sums of
// coefficients times powers of x, in four chains of powers that do not wait
// on one another.  The arithmetic is the x87 extended format, whose range
// holds every term; where the platform lacks it the walks answer.
#include "exact/window_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "exact/log_binomial.h"

namespace rhosq::exact {

namespace {

constexpr bool kExtendedRange = std::numeric_limits<wide>::max_exponent > 10000;
constexpr double kTolerance = 0x1p-56;   // what is neglected, relative to the sum
constexpr wide kWindowEdge = 0x1p-72;    // weights below this share of the largest lie outside
constexpr std::size_t kLongestSeries = 1 << 15;
constexpr std::size_t kChains = 2;            // interleaved powers of x
constexpr std::size_t kTermsPerCheck = 16;    // a multiple of kChains
constexpr wide kFallingTerms = 40;   // e^-40 is below the tolerance
constexpr wide kSmallestLog = -11000;    // e^kSmallestLog is a normal extended number
// Far above every coefficient that can matter (where wide has the x87
// range; the series is not used elsewhere).
constexpr wide kHuge = std::numeric_limits<long double>::digits == 64
                           ? wide(0x1p15000L)
                           : std::numeric_limits<wide>::infinity();
constexpr wide kLog2Pi = 1.837877066409345483560659472811235279722794947275566825634L;

// c_0 = 1, c_{d+1} = c_d (P + d) / (Q + d), made as far as asked.
struct Coefficients {
  wide P = 0, Q = 0;
  std::vector<wide> c;

  void start(wide p, wide q) {
    P = p;
    Q = q;
    c.assign(1, 1);
  }
  // False where they would leave the extended range.
  bool reach(std::size_t count) {
    // Grown geometrically: a series asks for a few more at a time.
    if (count > c.capacity()) c.reserve(std::max(count, 2 * c.capacity()));
    while (c.size() < count) {
      const wide d = static_cast<wide>(c.size() - 1);
      const wide next = c.back() * ((P + d) / (Q + d));   // the quotient off the chain
      if (!(next < kHuge)) return false;
      c.push_back(next);
    }
    return true;
  }
  // The ratio of the terms c_{d+1} z^(d+1) / (c_d z^d).
  wide ratio(std::size_t d, wide z) const { return z * (P + d) / (Q + d); }
};

// sum_d c_d z^d over consecutive pairs of coefficients, z^d in two chains
// each multiplied by z^2: so that the products do not wait on one another,
// and all of it stays in the x87 registers.
class PowerSum {
 public:
  PowerSum(wide z, wide first_power) : step_(z * z), even_(first_power), odd_(first_power * z) {}
  void add(const wide* c, std::size_t count) {   // count a multiple of kChains
    wide even = even_, odd = odd_, even_sum = even_sum_, odd_sum = odd_sum_;
    const wide step = step_;
    for (std::size_t d = 0; d < count; d += kChains) {
      even_sum += c[d] * even;
      odd_sum += c[d + 1] * odd;
      even *= step;
      odd *= step;
    }
    even_ = even;
    odd_ = odd;
    even_sum_ = even_sum;
    odd_sum_ = odd_sum;
  }
  wide sum() const { return even_sum_ + odd_sum_; }
  wide next_power() const { return even_; }

 private:
  wide step_, even_, odd_;
  wide even_sum_ = 0, odd_sum_ = 0;
};

// sum_{d>=from} c_d z^(d-from), to the tolerance; false where it did not
// converge within kLongestSeries terms.  The ratios of consecutive terms
// move monotonically towards z, so that the larger of the current one and
// z bounds all later ones.
bool series(Coefficients& coefficients, std::size_t from, wide z, wide& sum, std::size_t& terms) {
  PowerSum power_sum(z, 1);
  for (std::size_t d = from;; d += kTermsPerCheck) {
    if (d - from >= kLongestSeries || !coefficients.reach(d + kTermsPerCheck + 1)) return false;
    power_sum.add(coefficients.c.data() + d, kTermsPerCheck);
    const std::size_t next = d + kTermsPerCheck;
    const wide bound = std::max(coefficients.ratio(next, z), z);
    const wide rest = coefficients.c[next] * power_sum.next_power();
    sum = power_sum.sum();
    terms = next - from;
    if (bound < 1 && rest <= kTolerance * (1 - bound) * sum) return true;
  }
}

// About how many terms the series needs from `from`: its terms rise while
// their ratio is above 1, then fall at last as powers of z.
double expected_terms(const Coefficients& coefficients, std::size_t from, wide z) {
  const wide P = coefficients.P + from, Q = coefficients.Q + from;
  const wide rise = std::max<wide>(0, (z * P - Q) / (1 - z));
  return static_cast<double>(rise + kFallingTerms / (1 - z));
}

// One tail of a beta ratio, I (lower) or 1 - I: from its series in x,
// I = front_x sum_{d>=from} c_d x^(d-from) over in_x, or in y,
// 1 - I = front_y sum_i c_i y^i over in_y, whichever is expected shorter;
// the tail asked for as 1 minus the other only where the rounding of that
// sum (at most 2^-64 a term), magnified by 1 minus it, stays below 2^-54.
bool beta_tail(Coefficients& in_x, std::size_t from, wide front_x, Coefficients& in_y,
               wide front_y, wide x, wide y, bool lower, wide& value) {
  const bool by_x = expected_terms(in_x, from, x) <= expected_terms(in_y, 0, y);
  wide sum = 0;
  std::size_t terms = 0;
  if (!(by_x ? series(in_x, from, x, sum, terms) : series(in_y, 0, y, sum, terms))) return false;
  const wide found = (by_x ? front_x : front_y) * sum;
  if (by_x == lower) {
    value = found;
    return true;
  }
  const wide complement = 1 - found;
  if (static_cast<wide>(terms) * 0x1p-64L <= 0x1p-54L * complement) {
    value = complement;
    return true;
  }
  if (!(by_x ? series(in_y, 0, y, sum, terms) : series(in_x, from, x, sum, terms))) return false;
  value = (by_x ? front_y : front_x) * sum;
  return true;
}

// The weights of one design and rho2 and the coefficients of the sums.
struct Window {
  double a = -1.0, b = -1.0, p = -1.0;   // the shapes and rho2 it was made for
  bool usable = false;
  double first = 0.0;                    // the index l of the first weight
  std::size_t count = 0;                 // h - l + 1
  wide total = 0;                        // C_h
  std::vector<wide> lower;               // g_d C_{l+d}, padded with 0 to kChains
  std::vector<wide> upper;               // g_d D_{l+d}
  Coefficients steps;                    // g_d
  Coefficients upper_at_first;           // (A + B)_i / (B + 1)_i at A = a + l
  Coefficients upper_past_last;          // the same at A = a + h + 1
  wide outside_below = 0, outside_above = 0;   // bounds of the weights' sums beyond
  wide front = 0;                        // log T_l but for its two deviances

  void make(const Mixture& mix);
};

void Window::make(const Mixture& mix) {
  a = mix.a;
  b = mix.b;
  p = mix.p;
  usable = false;
  const wide rho2 = mix.p;
  const double mode = mix.weight_mode();
  const wide top = std::exp(mix.log_weight(mode));
  // The weights w_l .. w_h are gathered in `lower` (about 20 spreads of
  // them), which then takes the coefficients in their place.
  std::vector<wide>& weights = lower;
  weights.reserve(static_cast<std::size_t>(
      std::min(kLongestWindow + 1.0, 20 * mix.weight_spread() + 16)));
  weights.assign(1, top);
  double j = mode;
  for (wide w = top; j > 0.0; j -= 1.0) {
    w *= j / (rho2 * (mix.m + j - 1.0));
    if (w < kWindowEdge * top) break;
    weights.push_back(w);
    if (weights.size() > kLongestWindow) return;
  }
  first = j;
  std::reverse(weights.begin(), weights.end());
  j = mode;
  for (wide w = top;; j += 1.0) {
    w *= rho2 * (mix.m + j) / (j + 1.0);
    if (w < kWindowEdge * top) break;
    weights.push_back(w);
    if (weights.size() > kLongestWindow) return;
  }
  const double last = j;
  const wide down = first > 0.0 ? first / (rho2 * (mix.m + first - 1.0)) : 0;   // w_{l-1} / w_l
  const wide up = rho2 * (mix.m + last) / (last + 1.0);                          // w_{h+1} / w_h
  if (down >= 1 || up >= 1) return;
  outside_below = weights.front() * down / (1 - down);
  outside_above = weights.back() * up / (1 - up);

  const wide A = a + first, B = b;
  count = weights.size();
  steps.start(A + B, A + 1);
  if (!steps.reach(count + 1)) return;
  const std::size_t padded = (count + kChains - 1) / kChains * kChains;
  upper.assign(padded, 0);
  wide sum = 0;
  for (std::size_t i = count; i-- > 0;) {
    upper[i] = steps.c[i] * sum;
    sum += weights[i];
  }
  sum = 0;
  for (std::size_t i = 0; i < count; ++i) lower[i] = steps.c[i] * (sum += weights[i]);
  lower.resize(padded, 0);
  total = sum;
  upper_at_first.start(A + B, B + 1);
  upper_past_last.start(A + static_cast<wide>(count) + B, B + 1);
  // log T_l = log_binomial(A, A + B, x, y, B / (A + B)) with its parts
  // that do not depend on x gathered here.
  const wide N = A + B, factor = B / N;
  front = stirling_error(N) - stirling_error(A) - stirling_error(B) -
          0.5 * (kLog2Pi + std::log(A * (N - A) / N / (factor * factor)));
  usable = true;
}

Window& window_of(const Mixture& mix) {
  thread_local Window window;
  if (window.a != mix.a || window.b != mix.b || window.p != mix.p) window.make(mix);
  return window;
}

// log T_l at the mixture's point.
wide log_first_step(const Window& window, const Mixture& mix) {
  const wide A = mix.a + window.first, B = mix.b, N = A + B;
  return window.front - deviance<wide>(A, N * mix.x) - deviance<wide>(B, N * mix.y);
}

}  // namespace

bool window_first_step(const Mixture& mix, double& first, wide& log_step) {
  if (!kExtendedRange) return false;
  const Window& window = window_of(mix);
  if (!window.usable) return false;
  first = window.first;
  log_step = log_first_step(window, mix);
  return true;
}

namespace {

// One tail from the window's series, and the step T_l it was scaled by.
bool tail_and_step(const Mixture& mix, bool lower, wide& value, wide& T) {
  if (!kExtendedRange) return false;
  Window& window = window_of(mix);
  if (!window.usable) return false;
  const wide log_T = log_first_step(window, mix);
  if (!(log_T > kSmallestLog)) return false;
  const wide A = mix.a + window.first, B = mix.b;
  const wide x = mix.x, y = mix.y;
  T = std::exp(log_T);
  const std::size_t count = window.count;
  const std::vector<wide>& coefficients = lower ? window.lower : window.upper;
  PowerSum inside(x, 1);
  inside.add(coefficients.data(), coefficients.size());
  if (lower) {
    const wide A_past = A + static_cast<wide>(count);
    wide x_count = inside.next_power();   // x^padded, and down to x^count
    for (std::size_t e = count; e < coefficients.size(); ++e) x_count /= x;
    const wide T_past = T * x_count * window.steps.c[count];   // T_{h+1}
    // I_{h+1} = T_l x^count sum_{d>=count} g_d x^(d-count), or from its
    // complement's series in y.
    wide I = 0;
    if (!beta_tail(window.steps, count, T * x_count, window.upper_past_last, T_past * (A_past / B),
                   x, y, true, I)) {
      return false;
    }
    value = T * inside.sum() + I * window.total;
    return window.outside_below + window.outside_above * I <= kTolerance * value;
  }
  // J_l = T_l A / B sum_i (A + B)_i / (B + 1)_i y^i, or from the series of
  // I_l = T_l sum_d g_d x^d.
  wide J = 0;
  if (!beta_tail(window.steps, 0, T, window.upper_at_first, T * (A / B), x, y, false, J)) {
    return false;
  }
  value = J * window.total + T * inside.sum();
  return window.outside_below * J + window.outside_above <= kTolerance * value;
}

}  // namespace

bool window_tail(const Mixture& mix, bool lower, wide& value) {
  wide T = 0;
  return tail_and_step(mix, lower, value, T);
}

bool window_beta_tail(const Mixture& mix, bool lower, wide& value, wide& step) {
  return mix.p == 0.0 && tail_and_step(mix, lower, value, step);
}

}  // namespace rhosq::exact
