// The incomplete beta ratio for large shapes near its mean, from Temme's
// uniform asymptotic expansion (see asymptotic_beta.cpp).
#pragma once

#include "exact/wide.h"

namespace rhosq::exact {

// log I_x(A, B) where x <= A / (A + B) (the lower tail, at most about 1/2),
// to about 2^-60 relative, and log T(A, B, x), the step of beta_ratio.h,
// from the same deviances; false where the expansion is not used: a shape
// below kSmallestShape, x further from the mean than it reaches, or no
// convergence within its terms (the continued fraction answers there).
constexpr wide kSmallestShape = 10000;
bool asymptotic_lower_tail(wide A, wide B, wide x, wide y, wide& log_lower, wide& log_step);

}  // namespace rhosq::exact
