// One term of a call's budget (see Budget in rsquare.h).
#pragma once

#include "exact/rsquare.h"

namespace rhosq::exact {

// Takes one term; false, with the budget's outcome set, once the budget is
// spent or the caller's check (asked every Budget::kTermsPerCheck terms)
// asks to stop.
inline bool spend(Budget& budget) {
  if (--budget.terms_left < 0) {
    budget.stopped = Outcome::term_limit;
    return false;
  }
  if ((budget.terms_left & (Budget::kTermsPerCheck - 1)) == 0 && budget.keep_going &&
      !budget.keep_going()) {
    budget.stopped = Outcome::cancelled;
    return false;
  }
  return true;
}

}  // namespace rhosq::exact
