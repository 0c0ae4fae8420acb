// The counter-based stream and its transforms (see counter_stream.h).
#include "api/counter_stream.h"

#include <cmath>

namespace rhosq::detail {

namespace {

constexpr std::uint64_t kGamma = 0x9E3779B97F4A7C15ull;

// The finalizer of splitmix64.
std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr double kTwoTo53 = 9007199254740992.0;
constexpr double kTwoTo52 = 4503599627370496.0;

// log(2) split so that e * kLn2High is exact for |e| < 2^11 (fdlibm's split).
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kSqrtHalf = 0.70710678118654752440;

}  // namespace

CounterStream::CounterStream(std::uint64_t seed, std::uint64_t draw)
    : base_(mix(mix(seed + kGamma) + draw * kGamma)) {}

std::uint64_t CounterStream::word() {
  ++index_;
  return mix(base_ + index_ * kGamma);
}

double CounterStream::uniform() { return (double(word() >> 11) + 0.5) / kTwoTo53; }

double CounterStream::normal() {
  for (;;) {
    // Uniform on (-1, 1): half-integers below 2^52 in size are exact.
    const double u = (double(word() >> 11) - kTwoTo52 + 0.5) / kTwoTo52;
    const double v = (double(word() >> 11) - kTwoTo52 + 0.5) / kTwoTo52;
    const double s = u * u + v * v;
    if (s >= 1.0) continue;
    return u * std::sqrt(-2.0 * natural_log(s) / s);
  }
}

double CounterStream::gamma(double shape) {
  const double d = shape - 1.0 / 3.0;
  const double c = 1.0 / std::sqrt(9.0 * d);
  for (;;) {
    double x, v;
    do {
      x = normal();
      v = 1.0 + c * x;
    } while (v <= 0.0);
    v = v * v * v;
    const double u = uniform();
    const double x2 = x * x;
    if (u < 1.0 - 0.0331 * x2 * x2) return d * v;
    if (natural_log(u) < 0.5 * x2 + d * (1.0 - v + natural_log(v))) return d * v;
  }
}

double CounterStream::chi_square(std::int64_t degrees) {
  double sum = 0.0;
  if (degrees >= 2) sum = 2.0 * gamma(double(degrees / 2));
  if (degrees % 2 == 1) {
    const double z = normal();
    sum += z * z;
  }
  return sum;
}

double natural_log(double x) {
  int e = 0;
  double m = std::frexp(x, &e);   // x = m 2^e, 1/2 <= m < 1, exactly
  if (m < kSqrtHalf) {
    m *= 2.0;
    --e;
  }
  // log(m) = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...), |s| <= 0.1716:
  // the terms through s^25 leave less than 2^-60 of the sum.
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double series = 0.0;
  for (int j = 12; j >= 1; --j) series = (series + 1.0 / (2 * j + 1)) * s2;
  const double log_m = 2.0 * s + 2.0 * s * series;
  return e * kLn2High + (e * kLn2Low + log_m);
}

}  // namespace rhosq::detail
