// rhosq: exact random variates of RSQUARE, reproducible from a seed
//
// The draw-th variate (draw = 1, 2, 3, ...) of the stream named by the
// seed: the sample squared multiple correlation of n cases and k
// predictors from a multivariate normal population with squared multiple
// correlation rho2, made by its chi-square construction (not by inverting
// the distribution function):
//
//   U ~ chi-square(n - 1),  lambda = U rho2 / (1 - rho2),
//   X = (Z + sqrt(lambda))^2 + chi-square(k - 1)   (noncentral chi-square(k, lambda)),
//   Y ~ chi-square(n - k - 1),  RSQUARE = X / (X + Y),
//
// Z standard normal and U, Z, X's central part and Y independent, drawn in
// that order from a counter-based stream of (seed, draw): see
// src/api/counter_stream.h.  A variate depends on the seed and the draw
// alone, not on the draws asked before it, the thread or the platform: the
// same (n, predictors, rho2, seed, draw) gives the same bits everywhere.
// Different draws of one seed are independent variates; so are the
// streams of different seeds.  The method is not used.
//
// Domain: the design and rho2 as everywhere (include/rhosq/questions.hpp),
// the seed a whole number from 0 to 2^53 - 1, the draw from 1 to 2^53 - 1
// (so that every front end carries them as exact doubles).  Statuses: ok,
// invalid_argument.  The question "variate" answers the same.
//
// Example: variate(50, 3, 0.2, 7, 1) and variate(50, 3, 0.2, 7, 2) are two
// independent draws of RSQUARE; a table of draws 1 .. 1000 is a sample.
#pragma once

#include <cstdint>

#include "rhosq/export.h"
#include "rhosq/rhosq.hpp"

namespace rhosq {

RHOSQ_API Value variate(int n, int predictors, double rho2, std::uint64_t seed,
                        std::uint64_t draw, const Options& options = {});

}  // namespace rhosq
