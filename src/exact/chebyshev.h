// Chebyshev interpolation of a smooth function on an interval
//
//   f(x) ~ sum_{j=0}^{N} c_j T_j(t),  t = (2x - a - b) / (b - a),
//
// through the N + 1 Chebyshev-Lobatto points t_i = cos(pi i / N).  The
// points of N are among those of 2N, so N doubles from kFirstDegree, each
// step evaluating f at the new points only, until the three last
// coefficients are all within `tolerance`: for a function analytic about
// [a, b] the coefficients fall geometrically, and the interpolant's error
// is then about that size.  The coefficients come from the points by the
// discrete cosine sum, the value and the derivative by Clenshaw's
// recurrence.  Where the function is not smooth enough for that on all of
// [a, b], PiecewiseChebyshev halves the interval.
#pragma once

#include <functional>
#include <vector>

#include "exact/rsquare.h"

namespace rhosq::exact {

class Chebyshev {
 public:
  static constexpr int kFirstDegree = 16;
  static constexpr int kLargestDegree = 32;

  Chebyshev() = default;

  // Interpolates f on [a, b]; outcome is f's first failure, or
  // no_solution where kLargestDegree leaves the coefficients above the
  // tolerance.
  static Chebyshev fit(const std::function<Value(double)>& f, double a, double b,
                       double tolerance, Outcome& outcome);

  double operator()(double x) const { return clenshaw(coefficients_, x); }
  double derivative(double x) const { return clenshaw(derivative_, x); }
  double lowest() const { return a_; }
  double highest() const { return b_; }
  int degree() const { return int(coefficients_.size()) - 1; }

 private:
  double clenshaw(const std::vector<double>& c, double x) const;

  double a_ = 0, b_ = 0;
  std::vector<double> coefficients_, derivative_;
};

// Chebyshev interpolants on consecutive parts of [a, b]: where one
// interpolant of kLargestDegree does not reach the tolerance, each half
// gets its own, down to parts kLargestDepth halvings long.
class PiecewiseChebyshev {
 public:
  static constexpr int kLargestDepth = 12;

  PiecewiseChebyshev() = default;
  static PiecewiseChebyshev fit(const std::function<Value(double)>& f, double a, double b,
                                double tolerance, Outcome& outcome);

  double operator()(double x) const { return part(x)(x); }
  double derivative(double x) const { return part(x).derivative(x); }
  double lowest() const { return parts_.front().lowest(); }
  double highest() const { return parts_.back().highest(); }
  int degree() const;   // the sum of the parts' degrees

 private:
  const Chebyshev& part(double x) const;
  void add(const std::function<Value(double)>& f, double a, double b, double tolerance,
           int depth, Outcome& outcome);

  std::vector<Chebyshev> parts_;
};

}  // namespace rhosq::exact
