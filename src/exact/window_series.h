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

// log T_l, the beta step at the window's first index l, from the parts of
// Loader's form kept with the window; false where there is no window.
bool window_first_step(const Mixture& mix, double& first, wide& log_step);

}  // namespace rhosq::exact
