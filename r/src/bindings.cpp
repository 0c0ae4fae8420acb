// The R interface over the library rhosq: each function takes R vectors,
// recycles them to the longest (none when one is empty), calls the library
// once per element and returns the values with their statuses in words.
// A missing element (NA or NaN) gives NA without a call.  The messages of
// values that are not valid come back once each, for R's warning; the
// first invalid argument the library reports comes back on its own, for
// R's error (the R functions check the arguments first, so this is a
// safeguard).  Ctrl-C stops a call, a single value included (see
// Interrupts), with R's interrupt condition.
#include <Rcpp.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "rhosq/rhosq.hpp"

namespace {

constexpr auto kInterruptPoll = std::chrono::milliseconds(50);

// The common length of recycled arguments: the longest, or 0 if one is empty.
R_xlen_t recycled_length(std::initializer_list<R_xlen_t> lengths) {
  R_xlen_t longest = 0;
  for (const R_xlen_t length : lengths) {
    if (length == 0) return 0;
    if (length > longest) longest = length;
  }
  return longest;
}

// Ctrl-C during a call.  R's pending interrupt is looked for about every
// kInterruptPoll, between elements and from the library's progress
// callback, inside R_ToplevelExec so that R's jump on an interrupt cannot
// cross these C++ frames.  Once one is seen the work stops (the library's
// call ends cancelled), and raise_seen() hands it on to R as Rcpp does.
class Interrupts {
 public:
  bool seen() {
    if (seen_) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_look_ < kInterruptPoll) return false;
    last_look_ = now;
    seen_ = R_ToplevelExec([](void*) { R_CheckUserInterrupt(); }, nullptr) == FALSE;
    return seen_;
  }
  void raise_seen() const {
    if (seen_) throw Rcpp::internal::InterruptedException();
  }

 private:
  bool seen_ = false;
  std::chrono::steady_clock::time_point last_look_ = std::chrono::steady_clock::now();
};

// The method by its name in R ("exact", "batch" or "fast"; the R
// functions have matched it), and a progress callback that stops on an
// interrupt.
rhosq::Options options_for(const std::string& method, Interrupts& interrupts) {
  rhosq::Options options;
  if (method == "batch") options.method = rhosq::Method::batch;
  if (method == "fast") options.method = rhosq::Method::fast;
  options.progress = [&interrupts](const rhosq::Progress&) { return !interrupts.seen(); };
  return options;
}

std::string status_words(rhosq::Status status, bool refined) {
  std::string words = rhosq::status_name(status);
  if (refined) words += " (refined)";
  return words;
}

// The messages of the answers that are not valid, each once.
class Reasons {
 public:
  void note(rhosq::Status status, const std::string& message) {
    if (status == rhosq::Status::ok) return;
    if (status == rhosq::Status::invalid_argument) {
      if (invalid_.empty()) invalid_ = message;
      return;
    }
    if (seen_.insert(message).second) order_.push_back(message);
  }
  template <class Answer>
  void note(const Answer& answer) {
    note(answer.status, answer.message);
  }
  Rcpp::CharacterVector reasons() const { return Rcpp::wrap(order_); }
  Rcpp::CharacterVector invalid() const {
    return invalid_.empty() ? Rcpp::CharacterVector(0) : Rcpp::CharacterVector(1, invalid_);
  }

 private:
  std::set<std::string> seen_;
  std::vector<std::string> order_;
  std::string invalid_;
};

bool missing(int value) { return value == NA_INTEGER; }
bool missing(double value) { return ISNAN(value); }

// The library's function `at` of RSQUARE (cdf, sf, pdf and their
// logarithms) at each recycled element of x.
using AtRsq = rhosq::Value (*)(double rsq, double rho2, int n, int nvar, const rhosq::Options&);
Rcpp::List probabilities(Rcpp::NumericVector x, Rcpp::IntegerVector n, Rcpp::IntegerVector nvar,
                         Rcpp::NumericVector rho2, const std::string& method, AtRsq at) {
  const R_xlen_t length = recycled_length({x.size(), n.size(), nvar.size(), rho2.size()});
  Interrupts interrupts;
  const rhosq::Options options = options_for(method, interrupts);
  Rcpp::NumericVector value(length);
  Reasons reasons;
  for (R_xlen_t i = 0; i < length; ++i) {
    if (interrupts.seen()) break;
    const double xi = x[i % x.size()], rho2i = rho2[i % rho2.size()];
    const int ni = n[i % n.size()], nvari = nvar[i % nvar.size()];
    if (missing(xi) || missing(rho2i) || missing(ni) || missing(nvari)) {
      value[i] = missing(xi) ? xi : missing(rho2i) ? rho2i : NA_REAL;
      continue;
    }
    const rhosq::Value answer = at(xi, rho2i, ni, nvari, options);
    reasons.note(answer);
    value[i] = answer.ok() ? answer.value : NA_REAL;
  }
  interrupts.raise_seen();
  return Rcpp::List::create(Rcpp::Named("value") = value, Rcpp::Named("reasons") = reasons.reasons(),
                            Rcpp::Named("invalid") = reasons.invalid());
}

}  // namespace

// The density of RSQUARE at x, or its logarithm when log_density.
// [[Rcpp::export(.rsq_density)]]
Rcpp::List rsq_density(Rcpp::NumericVector x, Rcpp::IntegerVector n, Rcpp::IntegerVector nvar,
                       Rcpp::NumericVector rho2, bool log_density, std::string method) {
  return probabilities(x, n, nvar, rho2, method, log_density ? &rhosq::logpdf : &rhosq::pdf);
}

// P(RSQUARE <= q), or P(RSQUARE > q) when !lower_tail; their logarithms
// when log_p (the exact method only).
// [[Rcpp::export(.rsq_cdf)]]
Rcpp::List rsq_cdf(Rcpp::NumericVector q, Rcpp::IntegerVector n, Rcpp::IntegerVector nvar,
                   Rcpp::NumericVector rho2, bool lower_tail, bool log_p, std::string method) {
  const auto tail = log_p ? (lower_tail ? &rhosq::logcdf : &rhosq::logsf)
                          : (lower_tail ? &rhosq::cdf : &rhosq::sf);
  return probabilities(q, n, nvar, rho2, method, tail);
}

// The r with P(RSQUARE <= r) = p, or P(RSQUARE > r) = p when !lower_tail
// (the exact method only).
// [[Rcpp::export(.rsq_quantile)]]
Rcpp::List rsq_quantile(Rcpp::NumericVector p, Rcpp::IntegerVector n, Rcpp::IntegerVector nvar,
                        Rcpp::NumericVector rho2, bool lower_tail, std::string method) {
  const R_xlen_t length = recycled_length({p.size(), n.size(), nvar.size(), rho2.size()});
  Interrupts interrupts;
  const rhosq::Options options = options_for(method, interrupts);
  Rcpp::NumericVector value(length);
  Rcpp::CharacterVector status(length);
  Reasons reasons;
  for (R_xlen_t i = 0; i < length; ++i) {
    if (interrupts.seen()) break;
    const double pi = p[i % p.size()], rho2i = rho2[i % rho2.size()];
    const int ni = n[i % n.size()], nvari = nvar[i % nvar.size()];
    if (missing(pi) || missing(rho2i) || missing(ni) || missing(nvari)) {
      value[i] = missing(pi) ? pi : missing(rho2i) ? rho2i : NA_REAL;
      status[i] = NA_STRING;
      continue;
    }
    const rhosq::Value answer = lower_tail ? rhosq::quantile(pi, rho2i, ni, nvari, options)
                                           : rhosq::isf(pi, rho2i, ni, nvari, options);
    reasons.note(answer);
    value[i] = answer.ok() ? answer.value : NA_REAL;
    status[i] = status_words(answer.status, answer.refined);
  }
  interrupts.raise_seen();
  return Rcpp::List::create(Rcpp::Named("value") = value, Rcpp::Named("status") = status,
                            Rcpp::Named("reasons") = reasons.reasons(),
                            Rcpp::Named("invalid") = reasons.invalid());
}

// The confidence interval and lower bound for RHO2, and the probability
// level of rsq under RHO2 = 0.
// [[Rcpp::export(.rsq_interval)]]
Rcpp::List rsq_interval(Rcpp::NumericVector rsq, Rcpp::IntegerVector n, Rcpp::IntegerVector nvar,
                        Rcpp::NumericVector conf, std::string method) {
  const R_xlen_t length = recycled_length({rsq.size(), n.size(), nvar.size(), conf.size()});
  Interrupts interrupts;
  const rhosq::Options options = options_for(method, interrupts);
  Rcpp::NumericVector values[4] = {Rcpp::NumericVector(length), Rcpp::NumericVector(length),
                                   Rcpp::NumericVector(length), Rcpp::NumericVector(length)};
  Rcpp::CharacterVector statuses[4] = {Rcpp::CharacterVector(length), Rcpp::CharacterVector(length),
                                       Rcpp::CharacterVector(length), Rcpp::CharacterVector(length)};
  Reasons reasons;
  for (R_xlen_t i = 0; i < length; ++i) {
    if (interrupts.seen()) break;
    const double rsqi = rsq[i % rsq.size()], confi = conf[i % conf.size()];
    const int ni = n[i % n.size()], nvari = nvar[i % nvar.size()];
    if (missing(rsqi) || missing(confi) || missing(ni) || missing(nvari)) {
      for (int k = 0; k < 4; ++k) {
        values[k][i] = NA_REAL;
        statuses[k][i] = NA_STRING;
      }
      continue;
    }
    const rhosq::Interval answer = rhosq::interval(rsqi, ni, nvari, confi, options);
    const rhosq::Value* parts[4] = {&answer.lower, &answer.upper, &answer.bound, &answer.p_level};
    for (int k = 0; k < 4; ++k) {
      reasons.note(*parts[k]);
      values[k][i] = parts[k]->ok() ? parts[k]->value : NA_REAL;
      statuses[k][i] = status_words(parts[k]->status, parts[k]->refined);
    }
  }
  interrupts.raise_seen();
  return Rcpp::List::create(
      Rcpp::Named("lower") = values[0], Rcpp::Named("upper") = values[1],
      Rcpp::Named("bound") = values[2], Rcpp::Named("p.value") = values[3],
      Rcpp::Named("lower.status") = statuses[0], Rcpp::Named("upper.status") = statuses[1],
      Rcpp::Named("bound.status") = statuses[2], Rcpp::Named("p.status") = statuses[3],
      Rcpp::Named("reasons") = reasons.reasons(), Rcpp::Named("invalid") = reasons.invalid());
}

// The power of the level-alpha test of RHO2 = rho2_null at RHO2 = rho2.
// [[Rcpp::export(.rsq_power)]]
Rcpp::List rsq_power(Rcpp::IntegerVector n, Rcpp::IntegerVector nvar, Rcpp::NumericVector rho2,
                     Rcpp::NumericVector alpha, Rcpp::NumericVector rho2_null, std::string method) {
  const R_xlen_t length =
      recycled_length({n.size(), nvar.size(), rho2.size(), alpha.size(), rho2_null.size()});
  Interrupts interrupts;
  const rhosq::Options options = options_for(method, interrupts);
  Rcpp::NumericVector value(length);
  Rcpp::CharacterVector status(length);
  Reasons reasons;
  for (R_xlen_t i = 0; i < length; ++i) {
    if (interrupts.seen()) break;
    const int ni = n[i % n.size()], nvari = nvar[i % nvar.size()];
    const double rho2i = rho2[i % rho2.size()], alphai = alpha[i % alpha.size()],
                 nulli = rho2_null[i % rho2_null.size()];
    if (missing(ni) || missing(nvari) || missing(rho2i) || missing(alphai) || missing(nulli)) {
      value[i] = NA_REAL;
      status[i] = NA_STRING;
      continue;
    }
    const rhosq::Value answer = rhosq::power(ni, nvari, rho2i, alphai, nulli, options);
    reasons.note(answer);
    value[i] = answer.ok() ? answer.value : NA_REAL;
    status[i] = status_words(answer.status, answer.refined);
  }
  interrupts.raise_seen();
  return Rcpp::List::create(Rcpp::Named("value") = value, Rcpp::Named("status") = status,
                            Rcpp::Named("reasons") = reasons.reasons(),
                            Rcpp::Named("invalid") = reasons.invalid());
}

// The smallest sample size whose power exceeds `power`, and the largest
// size below it that does not.
// [[Rcpp::export(.rsq_sample_size)]]
Rcpp::List rsq_sample_size(Rcpp::IntegerVector nvar, Rcpp::NumericVector rho2,
                           Rcpp::NumericVector alpha, Rcpp::NumericVector power,
                           Rcpp::NumericVector rho2_null, std::string method) {
  const R_xlen_t length =
      recycled_length({nvar.size(), rho2.size(), alpha.size(), power.size(), rho2_null.size()});
  Interrupts interrupts;
  const rhosq::Options options = options_for(method, interrupts);
  Rcpp::IntegerVector n(length), n_below(length);
  Rcpp::NumericVector achieved(length), achieved_below(length);
  Rcpp::CharacterVector status(length);
  Reasons reasons;
  for (R_xlen_t i = 0; i < length; ++i) {
    if (interrupts.seen()) break;
    const int nvari = nvar[i % nvar.size()];
    const double rho2i = rho2[i % rho2.size()], alphai = alpha[i % alpha.size()],
                 poweri = power[i % power.size()], nulli = rho2_null[i % rho2_null.size()];
    if (missing(nvari) || missing(rho2i) || missing(alphai) || missing(poweri) ||
        missing(nulli)) {
      n[i] = n_below[i] = NA_INTEGER;
      achieved[i] = achieved_below[i] = NA_REAL;
      status[i] = NA_STRING;
      continue;
    }
    const rhosq::SampleSize answer =
        rhosq::sample_size(nvari, rho2i, alphai, poweri, nulli, options);
    reasons.note(answer);
    const bool below = answer.ok() && answer.n_below != 0;
    n[i] = answer.ok() ? answer.n : NA_INTEGER;
    achieved[i] = answer.ok() ? answer.power : NA_REAL;
    n_below[i] = below ? answer.n_below : NA_INTEGER;
    achieved_below[i] = below ? answer.power_below : NA_REAL;
    status[i] = status_words(answer.status, answer.refined);
  }
  interrupts.raise_seen();
  return Rcpp::List::create(
      Rcpp::Named("n") = n, Rcpp::Named("power") = achieved, Rcpp::Named("n.below") = n_below,
      Rcpp::Named("power.below") = achieved_below, Rcpp::Named("status") = status,
      Rcpp::Named("reasons") = reasons.reasons(), Rcpp::Named("invalid") = reasons.invalid());
}

// The library's version.
// [[Rcpp::export(.rsq_library_version)]]
std::string rsq_library_version() { return rhosq::version(); }
