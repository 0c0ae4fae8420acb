// The mixture behind the distribution of RSQUARE and the walk over its
// terms (see mixture.cpp).
#pragma once

#include <type_traits>

#include "exact/rsquare.h"
#include "exact/scaled.h"
#include "exact/wide.h"

namespace rhosq::exact {

// The shapes, the point and the population value of one evaluation, with
// the ratios of consecutive weights w_j and beta steps T_j.
struct Mixture {
  double a, b, m;   // k / 2, (n - k - 1) / 2, (n - 1) / 2
  double x, p;      // r and rho2
  wide y, q;        // 1 - r and 1 - rho2, with all their digits

  Mixture(double r, double rho2, Design design);

  wide log_weight(wide j) const;     // log w_j, j real
  wide log_step(wide j) const;       // log T_j, T_j = x^(a+j) y^b / ((a + j) B(a + j, b))
  double rough_log_weight(double j) const;   // the same two in double, for searches
  double rough_log_step(double j) const;
  // The ratios of consecutive weights and steps, in double, or in the
  // extended format for the walks (Real = wide).
  template <class Real = double>
  Real weight_up(std::type_identity_t<Real> j) const {   // w_{j+1} / w_j
    return p * (m + j) / (j + 1);
  }
  template <class Real = double>
  Real weight_down(std::type_identity_t<Real> j) const {   // w_{j-1} / w_j
    return j / (p * (m + j - 1));
  }
  template <class Real = double>
  Real step_up(std::type_identity_t<Real> j) const {   // T_{j+1} / T_j
    return x * (a + b + j) / (a + j + 1);
  }
  template <class Real = double>
  Real step_down(std::type_identity_t<Real> j) const {   // T_{j-1} / T_j
    return (a + j) / (x * (a + b + j - 1));
  }
  double weight_mode() const;
  double weight_spread() const;   // the weights' standard deviation
};

// Where a tail's sum starts: (about) the index of its largest term; and
// the rough logarithm of a term, to judge a tail's size.
double lower_anchor(const Mixture& mix);
double upper_anchor(const Mixture& mix);
double density_anchor(const Mixture& mix);
double rough_lower_term(const Mixture& mix, double j);
double rough_upper_term(const Mixture& mix, double j);

// Counts terms against the budget, asking the caller's check whenever the
// count passes a multiple of kTermsPerCheck; false once it is spent or the
// check asks to stop (budget.stopped says which).
bool charge(Budget& budget, std::int64_t terms);

// Sums of the mixture, each from its largest term outwards; false where
// the budget ended the sum (budget.stopped says why).
bool sum_lower(const Mixture& mix, double anchor, Budget& budget,
               Scaled& sum);   // sum_j w_j I_x(a + j, b)
bool sum_upper(const Mixture& mix, double anchor, Budget& budget,
               Scaled& sum);   // sum_j w_j (1 - I_x(a + j, b))
bool sum_density(const Mixture& mix, double anchor, Budget& budget,
                 Scaled& sum);   // sum_j w_j (a + j) T_j

}  // namespace rhosq::exact
