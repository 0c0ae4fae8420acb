// Sums of the mixture whose terms spread over very many indices, from a
// trapezoid rule on the smooth function the terms sample (see
// smooth_sum.cpp).
#pragma once

#include <cstdint>

#include "exact/mixture.h"
#include "exact/scaled.h"

namespace rhosq::exact {

enum class Summand {
  lower,     // w_j I_j
  upper,     // w_j J_j
  density,   // w_j (a + j) T_j
};

// Where the weights spread wider than this, a walk over the terms costs more
// than the rule's evaluations at a few dozen real indices.
constexpr double kSmoothSpread = 512;

// The sum of the summand over j >= 0 from its largest term at about `peak`,
// each evaluation of f counted as kTermsPerNode terms of the budget and
// the steps of its continued fraction.
// not_applicable where the weights spread no wider than kSmoothSpread, the
// terms are too narrow for the rule or reach down to j = 0 (the walks
// answer there); stopped where the budget ended it.
constexpr std::int64_t kTermsPerNode = 256;   // about its cost in steps of a walk
enum class Rule { summed, not_applicable, stopped };
Rule smooth_sum(const Mixture& mix, Summand summand, double peak, Budget& budget, Scaled& sum);

}  // namespace rhosq::exact
