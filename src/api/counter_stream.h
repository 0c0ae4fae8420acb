// A counter-based stream of random numbers, the same bits on every platform
//
// The words of draw d of the stream named by a seed are
//
//   w_i = mix(base + (i + 1) * gamma),  base = mix(mix(seed + gamma) + d * gamma),
//
// mix the finalizer of splitmix64 and gamma = 0x9E3779B97F4A7C15 (the
// golden ratio's Weyl step): each (seed, draw) has its own sequence,
// computed from the two numbers alone, so a draw depends neither on the
// draws before it nor on the thread that computes it.  The transforms use
// only +, -, *, / and sqrt, which IEEE 754 rounds exactly, and a logarithm
// of their own (natural_log): no <random> distribution and no libm
// function whose last bit differs between platforms.
//
//   uniform()          ((w >> 11) + 1/2) 2^-53, in (0, 1), never 0 or 1
//   normal()           Marsaglia's polar method (one of the pair is used)
//   gamma(a), a >= 1   Marsaglia and Tsang (2000), "A simple method for
//                      generating gamma variables", ACM TOMS 26, 363-372
//   chi_square(nu)     2 gamma(floor(nu/2)), plus a squared normal for odd nu
#pragma once

#include <cstdint>

namespace rhosq::detail {

class CounterStream {
 public:
  CounterStream(std::uint64_t seed, std::uint64_t draw);

  std::uint64_t word();
  double uniform();
  double normal();
  double gamma(double shape);        // shape >= 1
  double chi_square(std::int64_t degrees);   // degrees >= 0

 private:
  std::uint64_t base_;
  std::uint64_t index_ = 0;
};

// log(x) for a finite x > 0, to about one unit in the last place, from
// frexp and a series in s = (m - 1)/(m + 1): the same bits everywhere.
double natural_log(double x);

}  // namespace rhosq::detail
