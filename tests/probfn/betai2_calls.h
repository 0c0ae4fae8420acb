// Calls of the incomplete beta ratio made since the last reset: one per
// series term of the distribution function, one more than the noncentral
// passes of the fast approximation.  The test program is linked with the
// linker's --wrap option on BETAI2's symbol, so every call from the layers
// under test passes through the counting wrapper (betai2_calls.cpp); so
// does the series' proof of a run of ratios that are 1.
#pragma once

#include <functional>

namespace betai2_calls {

void reset();
long count();

// Runs `call` on a thread of its own, with the caller's console, where no
// series keeps ratios from an earlier call and every ratio is worked out
// on its own (no run of them is shown to be 1 at once), and returns how
// many ratios it asked for: the number of series terms it took.
long count_terms(const std::function<void()>& call);

}  // namespace betai2_calls
