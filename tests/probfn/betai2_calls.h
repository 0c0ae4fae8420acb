// Calls of the incomplete beta ratio made since the last reset: one per
// series term of the distribution function, one more than the noncentral
// passes of the fast approximation.  The test program is linked with the
// linker's --wrap option on BETAI2's symbol, so every call from the layers
// under test passes through the counting wrapper (betai2_calls.cpp).
#pragma once

namespace betai2_calls {

void reset();
long count();

}  // namespace betai2_calls
