// The refining search: the root of a monotone function on a bracket, to a
// relative tolerance.
//
// Where a secant search of the routines stops short (an absolute step of
// 1e-6 near a root of 1e-4, a point held at a clamp, a residual above its
// acceptance), the answer is found again by the Illinois variant of regula
// falsi on a bracket whose ends have residuals of opposite signs: the
// bracket shrinks at every step, so the search cannot stall or leave the
// range, and it ends when the bracket is within a relative 1e-12 of the
// root (or a residual is exactly 0).
#pragma once

#include <cstdint>
#include <functional>

namespace rhosq::detail {

// g(x, IFAULT): the residual at x, IFAULT = 1 when it could not be
// evaluated.
using Residual = std::function<double(double x, std::int32_t& IFAULT)>;

struct Root {
  double x;
  std::int32_t fault;   // 1: an evaluation faulted, or no sign change was found
};

// The root of g on [lo, hi], where g(lo) = g_lo and g(hi) = g_hi are of
// opposite signs (not evaluated again).
Root bracketed_root(const Residual& g, double lo, double g_lo, double hi, double g_hi);

// The value RSQ at which F(RSQ) = TARGET for F rising on [0, 1] from
// F(0) = 0 to F(1) = 1, given F, a first guess in (0, 1).
Root rising_root(const Residual& F_minus_target, double guess, double target);

// The value RHO2 in [0, 1) at which G(RHO2) = 0 for G falling, with
// G(0) = g0 > 0 known, searched from a first guess in [0, 1).  No root when
// G stays above 0 up to 1 - 1e-9.
Root falling_root(const Residual& g, double guess, double g0);

}  // namespace rhosq::detail
