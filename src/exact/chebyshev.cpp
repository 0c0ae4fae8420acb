// Chebyshev interpolation (see chebyshev.h).
#include "exact/chebyshev.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rhosq::exact {

// Only a result with outcome ok can be evaluated: after a failure derivative_ is still empty, and
// so is coefficients_ if f failed among the first points.
Chebyshev Chebyshev::fit(const std::function<Value(double)>& f, double a, double b,
                         double tolerance, Outcome& outcome) {
  Chebyshev p;
  p.a_ = a;
  p.b_ = b;
  outcome = Outcome::ok;
  // t = 1 maps to b, so values run from f(b) at i = 0 down to f(a) at i = N.
  const auto at = [a, b](double t) { return 0.5 * (a + b) + 0.5 * (b - a) * t; };
  // values[i] = f(x_i), x_i at t_i = cos(pi i / N), for the current N.
  std::vector<double> values;
  for (int i = 0; i <= kFirstDegree; ++i) {
    const Value v = f(at(std::cos(std::numbers::pi * i / kFirstDegree)));
    if (!v.ok()) {
      outcome = v.outcome;
      return p;
    }
    values.push_back(v.value);
  }
  for (int degree = kFirstDegree;; degree *= 2) {
    std::vector<double>& c = p.coefficients_;
    c.assign(std::size_t(degree) + 1, 0.0);
    // cos(pi i j / N) = cosines[i j mod 2N]
    std::vector<double> cosines(std::size_t(2 * degree));
    // One period of the cosine serves all products i j: for N = 16, i = 5, j = 7 the index is 35
    // mod 32 = 3.
    for (int m = 0; m < 2 * degree; ++m) {
      cosines[std::size_t(m)] = std::cos(std::numbers::pi * m / degree);
    }
    for (int j = 0; j <= degree; ++j) {
      double sum = 0;
      for (int i = 0; i <= degree; ++i) {
        const double weight = (i == 0 || i == degree) ? 0.5 : 1.0;
        sum += weight * values[std::size_t(i)] * cosines[std::size_t(i * j % (2 * degree))];
      }
      c[std::size_t(j)] = sum * (j == 0 || j == degree ? 1.0 : 2.0) / degree;
    }
    // Three coefficients are tested because an even or odd f has every other one zero, so a single
    // small one proves nothing.
    const double tail = std::max({std::fabs(c[std::size_t(degree)]),
                                  std::fabs(c[std::size_t(degree) - 1]),
                                  std::fabs(c[std::size_t(degree) - 2])});
    if (tail <= tolerance) break;
    if (degree == kLargestDegree) {
      outcome = Outcome::no_solution;
      return p;
    }
    std::vector<double> finer(std::size_t(2 * degree) + 1);
    for (int i = 0; i <= 2 * degree; ++i) {
      // Even points are already known: cos(6 pi / 32) is cos(3 pi / 16), the old point 3.
      if (i % 2 == 0) {
        finer[std::size_t(i)] = values[std::size_t(i / 2)];
        continue;
      }
      const Value v = f(at(std::cos(std::numbers::pi * i / (2 * degree))));
      if (!v.ok()) {
        outcome = v.outcome;
        return p;
      }
      finer[std::size_t(i)] = v.value;
    }
    values = std::move(finer);
  }
  // The derivative's series: c'_{j-1} = c'_{j+1} + 2 j c_j, in x.
  const std::vector<double>& c = p.coefficients_;
  const std::size_t n = c.size();
  std::vector<double>& d = p.derivative_;
  // The extra zero entry lets the first step, j = n - 1, read d[j + 1]; it is dropped afterwards.
  d.assign(n + 1, 0.0);
  for (std::size_t j = n - 1; j >= 1; --j) d[j - 1] = d[j + 1] + 2.0 * double(j) * c[j];
  // The recurrence gives twice the constant term: for c_1 T_1 alone it leaves 2 c_1, where the
  // slope in t is c_1.
  d[0] /= 2;
  d.resize(n);
  for (double& x : d) x *= 2 / (b - a);
  return p;
}

double Chebyshev::clenshaw(const std::vector<double>& c, double x) const {
  const double t = (2 * x - a_ - b_) / (b_ - a_);
  double b1 = 0, b2 = 0;
  // Runs j from the last index down to 1; c[0] enters after the loop, with t in place of 2 t.
  for (std::size_t j = c.size(); j-- > 1;) {
    const double b0 = 2 * t * b1 - b2 + c[j];
    b2 = b1;
    b1 = b0;
  }
  return t * b1 - b2 + c[0];
}

PiecewiseChebyshev PiecewiseChebyshev::fit(const std::function<Value(double)>& f, double a,
                                           double b, double tolerance, Outcome& outcome) {
  PiecewiseChebyshev p;
  outcome = Outcome::ok;
  p.add(f, a, b, tolerance, 0, outcome);
  return p;
}

void PiecewiseChebyshev::add(const std::function<Value(double)>& f, double a, double b,
                             double tolerance, int depth, Outcome& outcome) {
  Chebyshev whole = Chebyshev::fit(f, a, b, tolerance, outcome);
  // Only no_solution leads to halving; a failure of f itself ends the search.
  if (outcome != Outcome::no_solution || depth == kLargestDepth) {
    parts_.push_back(std::move(whole));
    return;
  }
  outcome = Outcome::ok;
  const double middle = 0.5 * (a + b);
  // Left before right keeps parts_ ascending in x, which the binary search in part() needs.
  add(f, a, middle, tolerance, depth + 1, outcome);
  if (outcome == Outcome::ok) add(f, middle, b, tolerance, depth + 1, outcome);
}

const Chebyshev& PiecewiseChebyshev::part(double x) const {
  // A joint belongs to the part on its right: with parts [0, 0.5] and [0.5, 1], x = 0.5 takes the
  // second. No part ends above x = 1, so the last one answers there.
  const auto after = std::upper_bound(parts_.begin(), parts_.end(), x,
                                      [](double v, const Chebyshev& c) { return v < c.highest(); });
  return after == parts_.end() ? parts_.back() : *after;
}

int PiecewiseChebyshev::degree() const {
  int sum = 0;
  for (const Chebyshev& c : parts_) sum += c.degree();
  return sum;
}

}  // namespace rhosq::exact
