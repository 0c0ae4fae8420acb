// The mean and the variance of RSQUARE (see moments.cpp).
#pragma once

#include "exact/rsquare.h"

namespace rhosq::exact {

// E[RSQUARE] and Var[RSQUARE] for 0 <= rho2 < 1; log_value is the
// natural logarithm of the value.  Where the budget ends the sum the
// outcome says why.
Value mean(double rho2, Design design, Budget& budget);
Value variance(double rho2, Design design, Budget& budget);

}  // namespace rhosq::exact
