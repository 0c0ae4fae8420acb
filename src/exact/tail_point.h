// The point at which one tail of RSQUARE has a given probability: the
// search behind quantile and isf, open to the power and sample-size
// searches, which start it from the critical value of a nearby design.
#pragma once

#include "exact/rsquare.h"

namespace rhosq::exact {

enum class Tail { lower, upper };  // P(RSQUARE <= r), P(RSQUARE > r)

// The log-odds of the point from a normal approximation (tail_point.cpp).
double tail_point_start(Tail tail, double level, double rho2, Design design);

// The r whose tail has probability `level` (0 < level < 1), searched from
// the log-odds `start`; log_value is log r.
Value tail_point(Tail tail, double level, double rho2, Design design, Budget& budget,
                 double start);

}  // namespace rhosq::exact
