// The result of an analysis as a sentence (see include/rhosq/report.hpp).
#include "rhosq/report.hpp"

#include "api/arguments.h"
#include "rhosq/questions.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace rhosq {

namespace {

// A value of [0, 1] to `decimals` decimals without its leading zero: ".25",
// "1.00".
std::string unit_text(double x, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, x);
  std::string s(text);
  // The test sees the rounded text, so 0.999 at two decimals has already become "1.00" and keeps
  // its first digit.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  return s;
}

std::string p_text(double p) {
  if (p < 0.001) return "p < .001";
  return "p = " + unit_text(p, 3);
}

std::string level_text(double conf) {
  char text[32];
  // Ten significant digits hide the rounding of the product, and %g drops trailing zeros: 0.95
  // gives "95%", 0.975 gives "97.5%".
  std::snprintf(text, sizeof text, "%.10g%%", 100.0 * conf);
  return text;
}

}  // namespace

FStatistic f_statistic(double rsq, int n, int predictors) {
  static const detail::Described& question = detail::described("f_statistic");
  const double row[] = {rsq, double(n), double(predictors)};
  if (const auto complaint = detail::check(question, row, Method::exact)) {
    const Value invalid{std::numeric_limits<double>::quiet_NaN(), Status::invalid_argument, false,
                        detail::complaint_text(*complaint, question.inputs)};
    return {invalid, invalid, invalid};
  }
  // For rsq = 0.25, n = 50 and 4 predictors, df2 is 45 and F is 0.0625 / 0.016667 = 3.75.
  const double df1 = predictors, df2 = double(n) - predictors - 1;
  return {{(rsq / df1) / ((1.0 - rsq) / df2), Status::ok, false, {}},
          {df1, Status::ok, false, {}},
          {df2, Status::ok, false, {}}};
}

Report report(double rsq, int n, int predictors, double conf, double rho2_null,
              const Options& options) {
  Report out{std::numeric_limits<double>::quiet_NaN(), 0, 0, {}, {}, {}, Status::ok, {}};
  out.p_value = p_value(rsq, n, predictors, rho2_null, options);
  out.interval = interval(rsq, n, predictors, conf, options);
  // The first of the three that is not ok gives the report its status and message, and F stays NaN
  // with the text empty. The interval's bound is not asked about, since the sentence does not use
  // it.
  for (const Value* v : {&out.p_value, &out.interval.lower, &out.interval.upper}) {
    if (!v->ok()) {
      out.status = v->status;
      out.message = v->message;
      return out;
    }
  }
  // Worked out only after both calls have accepted the arguments, so a refused call leaves the
  // degrees of freedom at 0.
  out.df1 = predictors;
  out.df2 = n - predictors - 1;
  out.F = (rsq / out.df1) / ((1.0 - rsq) / out.df2);
  char F[48];
  std::snprintf(F, sizeof F, "F(%d, %d) = %.2f", out.df1, out.df2, out.F);
  // Against a null value above 0 the sentence names it.
  const std::string null_text =
      rho2_null > 0.0 ? " (H0: ρ² = " + unit_text(rho2_null, rho2_null < 0.01 ? 3 : 2) + ")" : "";
  out.text = "R² = " + unit_text(rsq, 2) + ", " + F + ", " + p_text(out.p_value.value) +
             null_text + ", " + level_text(conf) + " CI [" + unit_text(out.interval.lower.value, 2) + ", " +
             unit_text(out.interval.upper.value, 2) + "]";
  return out;
}

}  // namespace rhosq
