#include "questions.h"

#include <cmath>

namespace cli {
namespace {

using Kind = Column::Kind;

constexpr ParamInfo kParamInfo[] = {
    {Param::n, "--n", "n", Kind::integer, {}, "number of cases"},
    {Param::predictors, "--predictors", "predictors", Kind::integer, {}, "number of predictors k"},
    {Param::nvar, "--nvar", "nvar", Kind::integer, {},
     "number of variables, k + 1 (instead of -k)"},
    {Param::rsq, "--rsq", "rsq", Kind::real, {}, "sample squared multiple correlation RSQUARE"},
    {Param::conf, "--conf", "conf", Kind::real, 0.95, "confidence level"},
    {Param::rho2, "--rho2", "rho2", Kind::real, {}, "population squared multiple correlation RHO2"},
    {Param::rho2_null, "--rho2-null", "rho2_null", Kind::real, 0.0,
     "RHO2 under the null hypothesis"},
    {Param::alpha, "--alpha", "alpha", Kind::real, 0.05, "significance level"},
    {Param::power, "--power", "power", Kind::real, 0.8, "wanted power"},
    {Param::p, "--p", "p", Kind::real, {}, "probability P(RSQUARE <= point)"},
};

int n_of(const Request& r) { return int(r[std::size_t(Param::n)]); }
int predictors_of(const Request& r) { return int(r[std::size_t(Param::nvar)]) - 1; }
double at(const Request& r, Param p) { return r[std::size_t(p)]; }

std::string words(const rhosq::Value& value) {
  return std::string(rhosq::status_name(value.status)) + (value.refined ? " (refined)" : "");
}

Cell real(const rhosq::Value& value) { return value.ok() ? Cell::of(value.value) : Cell{}; }

Answer single(const rhosq::Value& value) {
  return {{real(value)}, words(value), value.message};
}

// Several values of one row: "ok" when all are, otherwise the status of
// the first that is not; the message names, for each status and message,
// the values that have it ("upper, bound: range edge: ...").
Answer several(const std::vector<std::pair<const char*, const rhosq::Value*>>& parts) {
  Answer answer;
  std::vector<std::pair<std::string, std::string>> notes;   // names, what they share
  auto note = [&](const char* name, std::string what) {
    for (auto& [names, shared] : notes) {
      if (shared == what) return void(names += std::string(", ") + name);
    }
    notes.emplace_back(name, std::move(what));
  };
  for (const auto& [name, value] : parts) {
    answer.results.push_back(real(*value));
    if (!value->ok()) {
      if (answer.status.empty()) answer.status = rhosq::status_name(value->status);
      note(name, std::string(rhosq::status_name(value->status)) +
                     (value->message.empty() ? "" : ": " + value->message));
    } else if (value->refined) {
      note(name, "refined");
    }
  }
  if (answer.status.empty()) answer.status = notes.empty() ? "ok" : "ok (refined)";
  for (const auto& [names, shared] : notes) {
    answer.message += (answer.message.empty() ? "" : "; ") + names + ": " + shared;
  }
  return answer;
}

Answer interval(const Request& r, const rhosq::Options& options) {
  const rhosq::Interval ci =
      rhosq::interval(at(r, Param::rsq), n_of(r), predictors_of(r), at(r, Param::conf), options);
  return several({{"lower", &ci.lower}, {"upper", &ci.upper}, {"bound", &ci.bound},
                  {"p_value", &ci.p_level}});
}

Answer power(const Request& r, const rhosq::Options& options) {
  return single(rhosq::power(n_of(r), predictors_of(r), at(r, Param::rho2),
                             at(r, Param::rho2_null), at(r, Param::alpha), options));
}

Answer sample_size(const Request& r, const rhosq::Options& options) {
  const rhosq::SampleSize size =
      rhosq::sample_size(predictors_of(r), at(r, Param::rho2), at(r, Param::rho2_null), at(r, Param::alpha),
                         at(r, Param::power), options);
  Answer answer;
  answer.status = std::string(rhosq::status_name(size.status)) + (size.refined ? " (refined)" : "");
  answer.message = size.message;
  if (size.ok()) {
    // No size below n was tried where n is the first (n_below 0).
    const bool below = size.n_below > 0;
    answer.results = {Cell::of(size.n), Cell::of(size.power),
                      below ? Cell::of(size.n_below) : Cell{}, below ? Cell::of(size.power_below) : Cell{}};
  } else {
    answer.results.resize(4);
  }
  return answer;
}

Answer quantile(const Request& r, const rhosq::Options& options) {
  return single(rhosq::quantile(at(r, Param::p), n_of(r), predictors_of(r), at(r, Param::rho2), options));
}

Answer cdf(const Request& r, const rhosq::Options& options) {
  return single(rhosq::cdf(at(r, Param::rsq), n_of(r), predictors_of(r), at(r, Param::rho2), options));
}

Answer p_value(const Request& r, const rhosq::Options& options) {
  return single(rhosq::p_value(at(r, Param::rsq), n_of(r), predictors_of(r), 0.0, options));
}

Column result(const char* name, Kind kind = Kind::real) {
  // The widest sample size is the search's limit, 150000.
  return {name, kind, false, kind == Kind::integer ? std::size_t(6) : std::size_t(0)};
}

}  // namespace

const ParamInfo& info(Param param) { return kParamInfo[std::size_t(param)]; }

const std::vector<Question>& questions() {
  using P = Param;
  static const std::vector<Question> all = {
      {"interval", "Confidence interval and lower bound for RHO2 from an observed RSQUARE",
       "Each row holds the two-sided interval [lower, upper] for RHO2 at level conf, the "
       "one-sided lower confidence bound at level conf, and the p-value of the observed "
       "RSQUARE under RHO2 = 0.",
       "rhosq interval --n 100 --predictors 4 --rsq 0.25 --conf 0.95",
       {P::n, P::predictors, P::nvar, P::rsq, P::conf},
       Message::rsq,
       {result("lower"), result("upper"), result("bound"), result("p_value")},
       interval},
      {"power", "Power of the test of RHO2 = rho2-null",
       "Each row holds the power of the level-alpha test of RHO2 = rho2-null (rejecting for "
       "large RSQUARE) when the population value is rho2.",
       "rhosq power --n 80 --predictors 3 --rho2 0.15 --alpha 0.05",
       {P::n, P::predictors, P::nvar, P::rho2, P::rho2_null, P::alpha},
       Message::rsq,
       {result("power")},
       power},
      {"n", "Smallest sample size that reaches a wanted power",
       "Each row holds the smallest n (up to 150000) whose power exceeds the wanted power, "
       "its power power_at_n, and the largest size tried below it, n_below, with its power.",
       "rhosq n --predictors 5 --rho2 0.13 --alpha 0.05 --power 0.8",
       {P::predictors, P::nvar, P::rho2, P::rho2_null, P::alpha, P::power},
       Message::rsq,
       {result("n", Kind::integer), result("power_at_n"), result("n_below", Kind::integer),
        result("power_below")},
       sample_size},
      {"quantile", "Percentage point of RSQUARE",
       "Each row holds the point q with P(RSQUARE <= q) = p.",
       "rhosq quantile --n 30 --predictors 4 --rho2 0 --p 0.95",
       {P::n, P::predictors, P::nvar, P::rho2, P::p},
       Message::rsq,
       {result("quantile")},
       quantile},
      {"cdf", "Distribution function of RSQUARE",
       "Each row holds P(RSQUARE <= rsq) for the population value rho2; rsq may be any "
       "number (0 below 0, 1 above 1).",
       "rhosq cdf --n 40 --predictors 3 --rho2 0.2 --rsq 0.4",
       {P::n, P::predictors, P::nvar, P::rho2, P::rsq},
       Message::rsq_any,
       {result("cdf")},
       cdf},
      {"pvalue", "P-value of an observed RSQUARE under RHO2 = 0",
       "Each row holds P(RSQUARE > rsq) when RHO2 = 0, with its relative accuracy kept for "
       "small p-values.",
       "rhosq pvalue --n 100 --predictors 4 --rsq 0.25",
       {P::n, P::predictors, P::nvar, P::rsq},
       Message::rsq,
       {result("p_value")},
       p_value},
  };
  return all;
}

const Question* find_question(std::string_view name) {
  for (const Question& question : questions()) {
    if (name == question.name) return &question;
  }
  return nullptr;
}

Message domain(const Question& question, Param param) {
  switch (param) {
    case Param::n: return Message::n;
    case Param::predictors: return Message::predictors;
    case Param::nvar: return Message::nvar;
    case Param::rsq: return question.rsq_domain;
    case Param::rho2:
    case Param::rho2_null: return Message::rho2;
    default: return Message::probability;
  }
}

}  // namespace cli
