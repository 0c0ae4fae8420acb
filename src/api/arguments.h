// Checks of the library's arguments, with messages that name the argument
// and its value: "rho2 = 1: must be at least 0 and below 1".
#pragma once

#include <optional>
#include <string>

#include "rhosq/rhosq.hpp"

namespace rhosq::detail {

using Complaint = std::optional<std::string>;

// n > nvar >= 2.
Complaint check_design(int n, int nvar);
// 0 <= value < 1 (rho2, rho2_null).
Complaint check_population_value(const char* name, double value);
// 0 < value < 1 (conf, alpha, power, p).
Complaint check_probability(const char* name, double value);
// 0 <= value <= 1 (an observed rsq).
Complaint check_observation(const char* name, double value);
// Not a NaN (rsq of the distribution functions).
Complaint check_number(const char* name, double value);

// A method the library knows and bounds on the work that are not negative.
Complaint check_options(const Options& options);
// The exact method's domain: n <= exact::kLargestN, nvar - 1 <= exact::kLargestK.
Complaint check_exact_design(int n, int nvar);

// The shortest text that reads back as the same double.
std::string number_text(double value);

}  // namespace rhosq::detail
