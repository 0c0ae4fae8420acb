// The logarithm of the binomial density with real arguments, accurate in
// relative terms for arguments of any size, and the two pieces it is made
// of (Loader's saddle-point form).
#pragma once

#include "exact/wide.h"

namespace rhosq::exact {

// log Gamma(z + 1) - log(sqrt(2 pi) z^(z + 1/2) e^-z), z > 0: the error of
// Stirling's formula for z!.
template <class Real>
Real stirling_error(Real z);

// x log(x / M) + M - x, x >= 0, M > 0, without the cancellation of its two
// parts where x is near M.
template <class Real>
Real deviance(Real x, Real M);

// log [factor Gamma(N + 1) / (Gamma(x + 1) Gamma(N - x + 1)) p^x q^(N - x)]
// for 0 <= x <= N, p + q = 1 (q passed on its own, so that a q near 0
// keeps its digits) and a positive factor.
// For Real = double (rough, for searches) and wide (anchors).
template <class Real>
Real log_binomial(Real x, Real N, Real p, Real q, Real factor = 1);

}  // namespace rhosq::exact
