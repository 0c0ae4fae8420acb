// Checks of the library's arguments (see arguments.h).
#include "api/arguments.h"

#include <charconv>
#include <cmath>

#include "exact/rsquare.h"

namespace rhosq::detail {

namespace {

std::string complaint(const char* name, const std::string& value, const std::string& rule) {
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
                     "must be greater than nvar = " + std::to_string(nvar));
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

Complaint check_options(const Options& options) {
  const Method method = options.method;
  if (method != Method::exact && method != Method::fast && method != Method::batch) {
    return complaint("method", std::to_string(static_cast<int>(method)),
                     "must be exact (0), fast (1) or batch (2)");
  }
  if (options.max_terms < 0) {
    return complaint("max_terms", std::to_string(options.max_terms), "must be at least 0");
  }
  if (!(options.max_seconds >= 0.0)) {
    return complaint("max_seconds", number_text(options.max_seconds), "must be at least 0");
  }
  return std::nullopt;
}

Complaint check_exact_design(int n, int nvar) {
  if (n > exact::kLargestN) {
    return complaint("n", std::to_string(n),
                     "must be at most " + std::to_string(exact::kLargestN) +
                         " with the exact method");
  }
  if (nvar - 1 > exact::kLargestK) {
    return complaint("nvar", std::to_string(nvar),
                     "must be at most " + std::to_string(exact::kLargestK + 1) + " (" +
                         std::to_string(exact::kLargestK) + " predictors) with the exact method");
  }
  return std::nullopt;
}

}  // namespace rhosq::detail
