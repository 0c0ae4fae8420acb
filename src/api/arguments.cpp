// The checks of a call's options and arguments (see arguments.h).
#include "api/arguments.h"

#include <span>

namespace rhosq::detail {

std::string number_text(double value) { return rhosq::number_text(value); }

Objection check_options(const Options& options) {
  const Method method = options.method;
  // The C interface casts whatever number its host stored, so a Method can lie outside the
  // enumerators; such a value is refused here and printed as an int.
  if (method != Method::exact && method != Method::fast && method != Method::batch) {
    return "method = " + std::to_string(static_cast<int>(method)) +
           ": must be exact (0), fast (1) or batch (2)";
  }
  if (options.max_terms < 0) {
    return "max_terms = " + std::to_string(options.max_terms) + ": must be at least 0";
  }
  // Negated so that NaN, which fails every ordered comparison, is refused along with negative
  // limits; zero passes.
  if (!(options.max_seconds >= 0.0)) {
    return "max_seconds = " + number_text(options.max_seconds) + ": must be at least 0";
  }
  return std::nullopt;
}

Objection check_call(const Described& question, std::initializer_list<double> inputs,
                     const Options& options) {
  // Options go first, so that the method handed to check below is one of the three known ones.
  if (Objection o = check_options(options)) return o;
  const auto complaint =
      check(question, std::span<const double>(inputs.begin(), inputs.size()), options.method);
  if (complaint) return complaint_text(*complaint, question.inputs);
  return std::nullopt;
}

}  // namespace rhosq::detail
