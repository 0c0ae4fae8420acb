// The sample size for a precise estimate of RHO2
//
//   expected width:  the smallest n with E[W](n) <= omega,
//   assurance:       the smallest n with P(W <= omega)(n) >= assurance,
//
// W the width of the two-sided interval at level conf (width.h) when
// RHO2 = rho2.  The search starts at the n where the large-sample width
// 2 z(1 - alpha / 2) 2 sqrt(rho2) (1 - rho2) / sqrt(n) equals omega (or,
// where rho2 is near 0, where (k + z^2) / n does), then
// brackets the answer by steps that double (upwards while the target is
// missed, downwards while it is met, down to k + 2), and bisects the
// bracket on the whole numbers down to neighbours n - 1 (short) and n
// (meeting).  It assumes that the target, once met at an n, stays met at
// every larger n, and that it fails at all smaller n once it fails at one:
// W falls in n, but at small n not always monotonically, and where it does
// not, n is the first crossing among the sizes the search visits, and
// n - 1 still falls short.  Where the width cannot be computed at a
// small n (the interval's ends too near 1, width.h), the steps down stop
// above it; if n - 1 is such a size, the answer is not known.
#include <algorithm>
#include <cmath>
#include <limits>

#include "exact/start.h"
#include "exact/width.h"

namespace rhosq::exact {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Trial {
  Value value;
  bool meets;
};

template <typename Criterion>
PrecisionSize smallest_n(int k, double rho2, double omega, double conf, Criterion criterion) {
  const auto failed = [](Outcome outcome, bool none) {
    return PrecisionSize{0, kNaN, 0, kNaN, outcome, none};
  };
  const int smallest = k + 2;
  const double z = rough_normal_quantile(1 - (1 - conf) / 2);
  // At rho2 = 0 the width is about the upper end, some (k + z^2) / n.
  const double guess = std::max(std::pow(4 * z * std::sqrt(rho2) * (1 - rho2) / omega, 2),
                                (k + z * z) / omega);
  int n = int(std::clamp(std::ceil(guess), double(smallest), double(kLargestN)));
  // The sizes from which the width can be computed: where a trial lands
  // below them (lost_accuracy), the sizes up to it are left out.
  int computable = smallest;
  Trial at = criterion(n);
  while (at.value.outcome == Outcome::lost_accuracy && n < kLargestN) {
    computable = n + 1;
    n = std::min(2 * n, kLargestN);
    at = criterion(n);
  }
  if (!at.value.ok()) return failed(at.value.outcome, false);
  int short_n = 0, meeting_n = 0;
  Trial shorter{}, meeting{};
  if (at.meets) {
    meeting_n = n;
    meeting = at;
    for (int step = std::max(1, n / 2);; step *= 2) {
      if (meeting_n == computable) {
        if (computable > smallest) return failed(Outcome::lost_accuracy, false);
        return {meeting_n, meeting.value.value, 0, kNaN, Outcome::ok, false};
      }
      const int next = std::max(computable, meeting_n - step);
      const Trial t = criterion(next);
      if (t.value.outcome == Outcome::lost_accuracy) {
        computable = next + 1;
        step = std::max(1, step / 4);
        continue;
      }
      if (!t.value.ok()) return failed(t.value.outcome, false);
      if (!t.meets) {
        short_n = next;
        shorter = t;
        break;
      }
      meeting_n = next;
      meeting = t;
    }
  } else {
    short_n = n;
    shorter = at;
    for (int step = std::max(1, n / 2);; step *= 2) {
      if (short_n == kLargestN) return failed(Outcome::ok, true);
      const int next = short_n < kLargestN - step ? short_n + step : kLargestN;
      const Trial t = criterion(next);
      if (!t.value.ok()) return failed(t.value.outcome, false);
      if (t.meets) {
        meeting_n = next;
        meeting = t;
        break;
      }
      short_n = next;
      shorter = t;
    }
  }
  while (meeting_n - short_n > 1) {
    const int middle = short_n + (meeting_n - short_n) / 2;
    const Trial t = criterion(middle);
    if (!t.value.ok()) return failed(t.value.outcome, false);
    if (t.meets) {
      meeting_n = middle;
      meeting = t;
    } else {
      short_n = middle;
      shorter = t;
    }
  }
  return {meeting_n, meeting.value.value, short_n, shorter.value.value, Outcome::ok, false};
}

}  // namespace

PrecisionSize expected_width_size(int k, double rho2, double omega, double conf, Budget& budget) {
  return smallest_n(k, rho2, omega, conf, [&](int n) {
    const Value w = IntervalWidth({n, k}, conf, rho2, budget).expected();
    return Trial{w, w.ok() && w.value <= omega};
  });
}

PrecisionSize assurance_size(int k, double rho2, double omega, double conf, double assurance,
                             Budget& budget) {
  return smallest_n(k, rho2, omega, conf, [&](int n) {
    const Value p = IntervalWidth({n, k}, conf, rho2, budget).at_most(omega);
    return Trial{p, p.ok() && p.value >= assurance};
  });
}

}  // namespace rhosq::exact
