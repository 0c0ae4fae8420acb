// Checks of the library's arguments (see arguments.h).
#include "api/arguments.h"

#include <charconv>
#include <cmath>

namespace rhosq::detail {

namespace {

std::string complaint(const char* name, const std::string& value, const char* rule) {
  return std::string(name) + " = " + value + ": " + rule;
}

}  // namespace

std::string number_text(double value) {
  if (std::isnan(value)) return "nan";
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

Complaint check_design(int n, int nvar) {
  if (nvar < 2) return complaint("nvar", std::to_string(nvar), "must be at least 2");
  if (n <= nvar) {
    return complaint("n", std::to_string(n),
                     ("must be greater than nvar = " + std::to_string(nvar)).c_str());
  }
  return std::nullopt;
}

Complaint check_population_value(const char* name, double value) {
  if (!(value >= 0.0 && value < 1.0)) {
    return complaint(name, number_text(value), "must be at least 0 and below 1");
  }
  return std::nullopt;
}

Complaint check_probability(const char* name, double value) {
  if (!(value > 0.0 && value < 1.0)) {
    return complaint(name, number_text(value), "must be above 0 and below 1");
  }
  return std::nullopt;
}

Complaint check_observation(const char* name, double value) {
  if (!(value >= 0.0 && value <= 1.0)) {
    return complaint(name, number_text(value), "must be between 0 and 1");
  }
  return std::nullopt;
}

Complaint check_number(const char* name, double value) {
  if (std::isnan(value)) return complaint(name, "nan", "must be a number");
  return std::nullopt;
}

}  // namespace rhosq::detail
