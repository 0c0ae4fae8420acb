// Gauss's hypergeometric function 2F1(1, 1; c; z) for 0 <= z <= 1, the
// series of the Olkin-Pratt estimate.
#pragma once

#include "exact/rsquare.h"
#include "exact/wide.h"

namespace rhosq::exact {

// 2F1(1, 1; c; z) = sum_i i! / (c)_i z^i, c > 1, 0 <= z < 1 (z = 1 where
// c > 2: Gauss's sum (c - 1) / (c - 2)), to a relative accuracy of a few
// units of the last place of a double.
//
// The series is summed until a rigorous bound of its rest is below 2^-56
// of the sum.  The ratios of its terms, (i + 1) z / (c + i), grow with i
// towards z and lie below those at z = 1, whose rest sums in closed form
// (sum_{l >= L} l! / (c)_l = L! / (c)_L (c + L - 1) / (c - 2)), so the rest
// after the term t_i is at most t_{i+1} min(1 / (1 - z), (c + i) / (c - 2)).
// Where c is below 10 and 1 - z below 1/20 the series would need about
// 40 / (1 - z) terms; there the function is elementary (c a whole or half
// a whole number, as c = (n - k + 1) / 2 always is) and is computed from
// the integral (c - 1) int_0^1 s^(c - 2) / (y + z s) ds, y = 1 - z:
//   c = N + 2:     (c - 1) z^-(N+1) [(-y)^N (-log y)
//                                    + sum_{l=1}^N C(N, l) (-y)^(N-l) (1 - y^l) / l],
//   c = M + 3/2:   2 (c - 1) [sum_{l<M} (-y/z)^l / (z (2M - 2l - 1))
//                             + (-y/z)^M atan(sqrt(z / y)) / sqrt(z y)].
// One term of the budget per term of the series; false (the budget's
// outcome set) where it ends.
// y = 1 - z is passed in place of z, so that a z within rounding of 1 keeps
// its distance from 1.
bool hypergeometric_1_1(double c, double y, Budget& budget, wide& value);

}  // namespace rhosq::exact
