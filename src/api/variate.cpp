// Exact random variates of RSQUARE (see include/rhosq/variate.hpp): the
// arguments checked by the rules of the question "variate", then the
// chi-square construction on the stream of (seed, draw).
#include "rhosq/variate.hpp"

#include <cmath>
#include <limits>

#include "api/arguments.h"
#include "api/counter_stream.h"
#include "rhosq/questions.hpp"

namespace rhosq {

Value variate(int n, int predictors, double rho2, std::uint64_t seed, std::uint64_t draw,
              const Options& options) {
  static const detail::Described& question = detail::described("variate");
  // A seed or draw beyond 2^53 - 1 rounds to 2^53 or more, outside the domain.
  if (const detail::Objection o = detail::check_call(
          question, {double(n), double(predictors), rho2, double(seed), double(draw)}, options)) {
    return {std::numeric_limits<double>::quiet_NaN(), Status::invalid_argument, false, *o};
  }
  detail::CounterStream stream(seed, draw);
  // One statement per variate, so that the stream is read in this order.
  const double u = stream.chi_square(n - 1);
  const double lambda = u * rho2 / (1.0 - rho2);
  const double z = stream.normal() + std::sqrt(lambda);
  const double x = z * z + stream.chi_square(predictors - 1);
  const double y = stream.chi_square(n - predictors - 1);
  return {x / (x + y), Status::ok, false, {}};
}

}  // namespace rhosq
