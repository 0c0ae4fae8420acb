// The tails of the mixture as one series in x where its weights fit a
// short window (see window_series.cpp).
#pragma once

#include "exact/mixture.h"
#include "exact/wide.h"

namespace rhosq::exact {

// sum_j w_j I_x(a + j, b) (lower) or sum_j w_j (1 - I_x(a + j, b)), to the
// walks' relative tolerance; false where the weights above 2^-72 of the
// largest need more than kLongestWindow indices, where the weights outside
// them could matter, or where a series would be long: the walks of
// mixture.h answer there.
constexpr int kLongestWindow = 2048;
bool window_tail(const Mixture& mix, bool lower, wide& value);

// At rho2 = 0, where the mixture is its first term: the beta ratio
// I_x(a, b) (lower) or 1 - I_x(a, b), and the step T(a, b, x) = x^a (1 -
// x)^b / (a B(a, b)) it was scaled by, of which the density is a / (x (1 -
// x)) times; false at any other rho2 and where window_tail would be.
bool window_beta_tail(const Mixture& mix, bool lower, wide& value, wide& step);

// log T_l, the beta step at the window's first index l, from the parts of
// Loader's form kept with the window; false where there is no window.
bool window_first_step(const Mixture& mix, double& first, wide& log_step);

}  // namespace rhosq::exact
