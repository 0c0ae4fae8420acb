// The description of every question, and the generic answer to a row of
// inputs (see include/rhosq/questions.hpp).  Each entry names the library
// function that answers it; the checks are those of the domains.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "api/arguments.h"
#include "rhosq/increment.hpp"
#include "rhosq/grid.hpp"
#include "rhosq/moments.hpp"
#include "rhosq/precision.hpp"
#include "rhosq/estimates.hpp"
#include "rhosq/questions.hpp"
#include "rhosq/report.hpp"
#include "rhosq/rhosq.hpp"
#include "rhosq/variate.hpp"

namespace rhosq {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using D = Domain;

// The inputs, as every question names them.
constexpr Input kN{"n", "Sample size n", "number of cases", D::sample_size, {}};
// The last field of an input is its fallback: {} means that the caller must give a value, a number
// is used when the row ends before this input. Rows are matched by position, so only inputs at the
// end of a question's list can be left out.
constexpr Input kPredictors{"predictors", "Predictors k", "number of predictors k",
                            D::predictors, {}};
constexpr Input kRsqObserved{"rsq", "Observed R²",
                             "the sample squared multiple correlation RSQUARE", D::observation,
                             {}};
// Has the same name as kRsqObserved but another domain: a point may lie where an observation may
// not, as the help of cdf says (0 below 0, 1 above 1). A question must take the one that fits its
// meaning, since the name alone does not tell them apart.
constexpr Input kRsqPoint{"rsq", "R²", "the point at which the distribution is taken",
                          D::point, {}};
constexpr Input kRho2{"rho2", "Population ρ²",
                      "the population squared multiple correlation RHO2", D::population, {}};
// With a fallback of 0 the tests become tests of no relation unless the caller asks for more. A
// row for power that stops after rho2, such as 80, 3, 0.15, is completed with rho2_null = 0 and
// alpha = 0.05.
constexpr Input kRho2Null{"rho2_null", "ρ² under the null hypothesis",
                          "RHO2 under the null hypothesis", D::population, 0.0};
constexpr Input kConf{"conf", "Confidence level", "confidence level", D::probability, 0.95};
constexpr Input kAlpha{"alpha", "Significance level α", "significance level of the test",
                       D::probability, 0.05};
constexpr Input kPower{"power", "Wanted power", "the power the sample size must reach",
                       D::probability, 0.8};
constexpr Input kP{"p", "Probability p", "the probability P(RSQUARE <= point)",
                   D::probability, {}};
constexpr Input kQ{"q", "Upper-tail probability q", "the probability P(RSQUARE > point)",
                   D::probability, {}};

using S = Status;

using detail::Row;

// Declared ahead of its definition, which follows the table: the answer functions call it, and the
// table in turn needs their addresses.
Answer of(std::vector<Value> results);

// Answers the questions that take a point or a probability and the three parameters of the
// distribution. The first value is read by position because its name differs (rsq, p or q), so
// kAtRsq, kAtP and kAtQ must keep it in front; the others are read by name.
template <Value (*F)(double, int, int, double, const Options&)>
Answer at_point(const Row& r, const Options& options) {
  return of({F(r.values[0], r.whole("n"), r.whole("predictors"), r["rho2"], options)});
}

Answer interval_answer(const Row& r, const Options& options) {
  Interval ci = rhosq::interval(r["rsq"], r.whole("n"), r.whole("predictors"), r["conf"], options);
  // The results carry no names, only places: the n-th value here belongs to the n-th Output of the
  // question's result list. Here p_level comes fourth and is shown as p_value. Whoever reorders
  // one side must reorder the other.
  return of({std::move(ci.lower), std::move(ci.upper), std::move(ci.bound),
             std::move(ci.p_level)});
}

Answer power_answer(const Row& r, const Options& options) {
  return of({rhosq::power(r.whole("n"), r.whole("predictors"), r["rho2"], r["rho2_null"],
                          r["alpha"], options)});
}

// A sample size's four results: n and its value, and the largest size
// tried below it with its value (empty where n is the first size tried);
// not ok, four values that say why.
Answer of_size(Status status, bool refined, const std::string& message, int n, double value,
               int n_below, double value_below) {
  // A failed search repeats its status and message in all four places, so that a caller who reads
  // only one result still sees the reason. Any n that came with the failure is dropped in favour
  // of NaN.
  if (status != Status::ok) {
    const Value failed{kNaN, status, refined, message};
    return of({failed, failed, failed, failed});
  }
  // An n_below of 0 means that no smaller size was tried. The two places are then NaN with status
  // ok, so the answer as a whole stays ok: a search that ends at its first size, say 7, gives 7,
  // the value at 7, NaN, NaN.
  const bool below = n_below > 0;
  const Value none{kNaN, Status::ok, false, {}};
  // The refined mark goes on n alone, so name_the_results reports it for n and not for the value
  // reached there.
  return of({Value{double(n), Status::ok, refined, {}}, Value{value, Status::ok, false, {}},
             below ? Value{double(n_below), Status::ok, false, {}} : none,
             below ? Value{value_below, Status::ok, false, {}} : none});
}

Answer of_size(const SampleSize& s) {
  return of_size(s.status, s.refined, s.message, s.n, s.power, s.n_below, s.power_below);
}

// A PrecisionSize is passed on without a refined mark, hence the fixed false; otherwise it takes
// the same four places as a SampleSize, with value where the other has power.
Answer of_size(const PrecisionSize& s) {
  return of_size(s.status, false, s.message, s.n, s.value, s.n_below, s.value_below);
}

Answer sample_size_answer(const Row& r, const Options& options) {
  return of_size(rhosq::sample_size(r.whole("predictors"), r["rho2"], r["rho2_null"], r["alpha"],
                                    r["power"], options));
}

Answer p_value_answer(const Row& r, const Options& options) {
  return of({rhosq::p_value(r["rsq"], r.whole("n"), r.whole("predictors"), r["rho2_null"], options)});
}

Answer moments_answer(const Row& r, const Options& options) {
  const int n = r.whole("n"), k = r.whole("predictors");
  // The two moments are separate library calls, so one can fail while the other holds a number.
  // The answer then takes the failed one's status and keeps the good value in its place.
  return of({rhosq::mean(n, k, r["rho2"], options), rhosq::variance(n, k, r["rho2"], options)});
}

// The width of the interval and the sample size for a precise estimate.

constexpr Input kOmega{"omega", "Width ω", "the width the two-sided interval may have",
                       D::probability, {}};
// The fallback of 0.8 can take effect because assurance_size lists this input last.
constexpr Input kAssurance{"assurance", "Assurance γ",
                           "the probability with which the width must be at most omega",
                           D::probability, 0.8};

Answer expected_width_answer(const Row& r, const Options& options) {
  return of({rhosq::expected_width(r.whole("n"), r.whole("predictors"), r["rho2"], r["conf"],
                                   options)});
}

Answer width_cdf_answer(const Row& r, const Options& options) {
  return of({rhosq::width_cdf(r["omega"], r.whole("n"), r.whole("predictors"), r["rho2"],
                              r["conf"], options)});
}

Answer precision_size_answer(const Row& r, const Options& options) {
  return of_size(rhosq::precision_sample_size(r.whole("predictors"), r["rho2"], r["omega"],
                                              r["conf"], options));
}

Answer assurance_size_answer(const Row& r, const Options& options) {
  return of_size(rhosq::assurance_sample_size(
      r.whole("predictors"), r["rho2"], r["omega"], r["conf"], r["assurance"], options));
}

Answer estimate_answer(const Row& r, const Options& options) {
  Estimates e = rhosq::estimate(r["rsq"], r.whole("n"), r.whole("predictors"), options);
  // The order is that of kEstimateResults. The four estimates have a status each, so a failure of
  // one leaves the others readable.
  return of({std::move(e.adjusted), std::move(e.olkin_pratt), std::move(e.median_unbiased),
             std::move(e.maximum_likelihood)});
}

Answer estimator_bias_answer(const Row& r, const Options& options) {
  EstimatorRisks e =
      rhosq::estimator_bias(r.whole("n"), r.whole("predictors"), r["rho2"], options);
  // Bias and root mean squared error alternate, estimator by estimator, in the order of
  // kEstimatorBiasResults. With eight places of the same type the compiler cannot notice two that
  // are exchanged; the result would merely appear under the wrong name.
  return of({std::move(e.adjusted.bias), std::move(e.adjusted.rmse),
             std::move(e.olkin_pratt.bias), std::move(e.olkin_pratt.rmse),
             std::move(e.median_unbiased.bias), std::move(e.median_unbiased.rmse),
             std::move(e.maximum_likelihood.bias), std::move(e.maximum_likelihood.rmse)});
}

// The counterpart of at_point for functions of the distribution as a whole, which take no point:
// mode and median. F is a template argument, so each instance has the plain signature that the
// table's answer field needs.
template <Value (*F)(int, int, double, const Options&)>
Answer of_distribution(const Row& r, const Options& options) {
  return of({F(r.whole("n"), r.whole("predictors"), r["rho2"], options)});
}

Answer power_fixed_answer(const Row& r, const Options& options) {
  return of({rhosq::power_fixed(r.whole("n"), r.whole("predictors"), r["rho2"], r["alpha"],
                                options)});
}

Answer sample_size_fixed_answer(const Row& r, const Options& options) {
  return of_size(rhosq::sample_size_fixed(r.whole("predictors"), r["rho2"], r["alpha"],
                                          r["power"], options));
}

Answer interval_fixed_answer(const Row& r, const Options& options) {
  Interval ci = rhosq::interval_fixed(r["rsq"], r.whole("n"), r.whole("predictors"), r["conf"],
                                      options);
  return of({std::move(ci.lower), std::move(ci.upper), std::move(ci.bound),
             std::move(ci.p_level)});
}

// The options are left unnamed because f_statistic takes none. The parameter stays, since the
// table calls every answer function through one signature.
Answer f_statistic_answer(const Row& r, const Options&) {
  FStatistic f = rhosq::f_statistic(r["rsq"], r.whole("n"), r.whole("predictors"));
  return of({std::move(f.F), std::move(f.df1), std::move(f.df2)});
}

// The increment of a set of added predictors: inputs of the full and the
// reduced model, and the rules that tie them.
constexpr Input kRsqFull{"rsq_full", "Observed R² of the full model",
                         "RSQUARE of the regression on all predictors + added predictors",
                         D::observation, {}};
constexpr Input kRsqReduced{"rsq_reduced", "Observed R² of the reduced model",
                            "RSQUARE of the regression on the first predictors alone",
                            D::observation, {}};
// Keeps the name "predictors" although it counts the reduced model's predictors only.
// detail::check looks that name up to find the count on which the domain of n depends, so another
// name would cut that link for the increment questions.
constexpr Input kPredictorsReduced{"predictors", "Predictors already in the model k_A",
                                   "number of predictors k_A of the reduced model",
                                   D::predictors, {}};
// Uses the domain of predictors for the added set too. The rule that ties both counts to n is not
// part of a domain and is kept by increment_relations.
constexpr Input kAdded{"added", "Added predictors k_B",
                       "number of predictors k_B added to the reduced model", D::predictors, {}};
constexpr Input kRho2Full{"rho2_full", "Population ρ² of the full model",
                          "RHO2 of the regression on all predictors", D::population, {}};
constexpr Input kRho2Reduced{"rho2_reduced", "Population ρ² of the reduced model",
                             "RHO2 of the regression on the first predictors alone",
                             D::population, {}};
// Shares the name rho2_reduced with kRho2Reduced, but has a fallback. increment_interval takes
// this one and has no rho2_full, so the comparison of the two population values in
// increment_relations passes it by.
constexpr Input kRho2ReducedPlanning{
    "rho2_reduced", "Planning ρ² of the reduced model",
    "RHO2 of the reduced model, by which the ends for rho2_partial become ends for the "
    "increment rho2_full - rho2_reduced",
    D::population, 0.0};
constexpr Input kRho2PartialNull{"rho2_null", "Partial ρ² under the null hypothesis",
                                 "the partial RHO2 of the added predictors under the null "
                                 "hypothesis",
                                 D::population, 0.0};

// n >= predictors + added + 2; a reduced model's value at most the full
// model's, and an observed one below 1 (else no partial value exists).
std::optional<Complaint> increment_relations(const Row& r, Method method) {
  // increment_size has no n, as n is what it seeks; the index is then -1 and the rule about n is
  // left out.
  const int n_at = detail::input_index(r.inputs, "n");
  if (n_at >= 0) {
    // detail::check knows only predictors when it tests n, so the share of the added set is tested
    // here. The sum is formed in long long so that two large counts cannot overflow an int. With
    // predictors = 3 and added = 2 the smallest n is 7, and n = 6 is refused.
    const long long smallest = r.whole("predictors") + (long long)r.whole("added") + 2;
    if (r["n"] < double(smallest)) {
      return Complaint{n_at, r["n"],
                       "must be a whole number from " + std::to_string(smallest) + " to " +
                           std::to_string(largest_sample_size(method)) +
                           " (at least predictors + added + 2)"};
    }
  }
  // Both pairs are built from the stem of their names, rsq_full with rsq_reduced and rho2_full
  // with rho2_reduced. A question that lacks either half skips the pair, so one function serves
  // all the increment questions.
  for (const char* model : {"rsq", "rho2"}) {
    const std::string full = std::string(model) + "_full";
    const std::string reduced = std::string(model) + "_reduced";
    const int full_at = detail::input_index(r.inputs, full),
              reduced_at = detail::input_index(r.inputs, reduced);
    if (full_at < 0 || reduced_at < 0) continue;
    const bool observed = model == std::string("rsq");
    const double f = r[full], value = r[reduced];
    // The test against 1 is needed beside the first one: with both observed values at 1 the
    // reduced one is not larger, yet the partial value would be 0/0. A full value of 0.26 accepts
    // 0.2 and also 0.26, but refuses 0.3.
    if (value > f || (observed && value == 1.0)) {
      // The complaint is laid on the reduced value, not the full one, so its rule names the full
      // input and its value as the limit.
      return Complaint{reduced_at, value,
                       std::string("must be ") + (observed ? "below 1 and " : "") +
                           "at most " + full + " (" + number_text(f) + ")"};
    }
  }
  return std::nullopt;
}

Answer increment_interval_answer(const Row& r, const Options& options) {
  IncrementInterval ci = rhosq::increment_interval(
      r["rsq_full"], r["rsq_reduced"], r.whole("n"), r.whole("predictors"), r.whole("added"),
      r["rho2_reduced"], r["conf"], options);
  // Three places for the partial value come first, then the same three for the increment, then the
  // p-value, as kIncrementIntervalResults lists them.
  return of({std::move(ci.lower), std::move(ci.upper), std::move(ci.bound),
             std::move(ci.delta_lower), std::move(ci.delta_upper), std::move(ci.delta_bound),
             std::move(ci.p_value)});
}

Answer increment_p_value_answer(const Row& r, const Options& options) {
  IncrementTest t = rhosq::increment_p_value(r["rsq_full"], r["rsq_reduced"], r.whole("n"),
                                             r.whole("predictors"), r.whole("added"),
                                             r["rho2_null"], options);
  return of({std::move(t.p_value), std::move(t.rsq_partial), std::move(t.f)});
}

Answer increment_power_answer(const Row& r, const Options& options) {
  const double full = r["rho2_full"], reduced = r["rho2_reduced"];
  // The second result is computed here from the two population values and is always marked ok, so
  // it stays readable when the power itself fails. For rho2_full = 0.26 and rho2_reduced = 0.2 it
  // is 0.06/0.8 = 0.075.
  return of({rhosq::increment_power(r.whole("n"), r.whole("predictors"), r.whole("added"), full,
                                    reduced, r["rho2_null"], r["alpha"], options),
             Value{partial_rsq(full, reduced), Status::ok, false, {}}});
}

Answer increment_size_answer(const Row& r, const Options& options) {
  return of_size(rhosq::increment_sample_size(r.whole("predictors"), r.whole("added"),
                                              r["rho2_full"], r["rho2_reduced"], r["rho2_null"],
                                              r["alpha"], r["power"], options));
}

// The stream of variates.
constexpr Input kSeed{"seed", "Seed", "the seed that names the stream of variates", D::seed, {}};
constexpr Input kDraw{"draw", "Draw", "the index of the draw in the stream (1, 2, 3, ...)",
                      D::draw, 1.0};

Answer variate_answer(const Row& r, const Options& options) {
  // A row holds doubles, so seed and draw arrive as doubles and are converted here. A double
  // represents each whole number only up to 2^53, which bounds the seeds that can pass through a
  // row unchanged.
  return of({rhosq::variate(r.whole("n"), r.whole("predictors"), r["rho2"],
                            std::uint64_t(r["seed"]), std::uint64_t(r["draw"]), options)});
}

// The statuses the questions may end with.
constexpr Status kDistributionStatuses[] = {S::ok,         S::iteration_limit,  S::not_converged,
                                            S::pass_limit, S::invalid_argument, S::math_error,
                                            S::cancelled};
// Leaves out pass_limit and math_error, which stand in the lists of the questions that the other
// methods answer too. moments uses this list although it accepts every method, because its help
// gives the same computation for each.
constexpr Status kExactStatuses[] = {S::ok, S::iteration_limit, S::not_converged,
                                     S::invalid_argument, S::cancelled};
// Adds range_edge to the statuses of the distribution functions, for questions whose answer may
// lie at the end of what can be searched: interval, power, sample_size and quantile.
constexpr Status kSearchStatuses[] = {
    S::ok,         S::not_converged,    S::range_edge, S::iteration_limit,
    S::pass_limit, S::invalid_argument, S::math_error, S::cancelled};
constexpr Status kEstimateStatuses[] = {
    S::ok, S::not_converged, S::range_edge, S::iteration_limit, S::invalid_argument, S::cancelled};
constexpr Status kPrecisionStatuses[] = {
    S::ok, S::not_converged, S::range_edge, S::iteration_limit, S::invalid_argument, S::cancelled};
constexpr Status kExactSearchStatuses[] = {
    S::ok, S::not_converged, S::range_edge, S::iteration_limit, S::invalid_argument, S::cancelled};
// For f_statistic and variate, which list neither a limit of terms nor cancellation as a way to
// end.
constexpr Status kPlainStatuses[] = {S::ok, S::invalid_argument};

// The inputs of the distribution's functions.
constexpr Input kAtRsq[] = {kRsqPoint, kN, kPredictors, kRho2};
// The three lists differ only in their first input. That shared shape is what lets at_point serve
// all nine questions that use them.
constexpr Input kAtP[] = {kP, kN, kPredictors, kRho2};
constexpr Input kAtQ[] = {kQ, kN, kPredictors, kRho2};

// interval
constexpr Input kIntervalInputs[] = {kRsqObserved, kN, kPredictors, kConf};
// The names are what name_the_results puts before a message, and their number is what ask uses to
// size the answer to a refused row. The list must therefore be as long as the vector that
// interval_answer returns.
constexpr Output kIntervalResults[] = {{"lower", "lower end of the two-sided interval", false},
                                       {"upper", "upper end of the two-sided interval", false},
                                       {"bound", "one-sided lower confidence bound", false},
                                       {"p_value", "P(RSQUARE >= rsq) when RHO2 = 0", false}};

// power
constexpr Input kPowerInputs[] = {kN, kPredictors, kRho2, kRho2Null, kAlpha};
constexpr Output kPowerResults[] = {{"power", "probability that the test rejects", false}};

// sample_size
constexpr std::string_view kSampleSizeAliases[] = {"n"};
// Inputs without a fallback come first and those with one last, so a row may stop after rho2. The
// values 5, 0.13 are completed to 5, 0.13, 0, 0.05, 0.8.
constexpr Input kSampleSizeInputs[] = {kPredictors, kRho2, kRho2Null, kAlpha, kPower};
// The last field is true for results that are whole numbers, here the two sample sizes. They are
// still returned as doubles, like every other result.
constexpr Output kSampleSizeResults[] = {
    {"n", "the smallest sample size that reaches the power", true},
    {"power_at_n", "the power at n", false},
    {"n_below", "the largest size tried below n", true},
    {"power_below", "the power at n_below", false}};

// p_value
constexpr std::string_view kPValueAliases[] = {"pvalue"};
constexpr Input kPValueInputs[] = {kRsqObserved, kN, kPredictors, kRho2Null};
constexpr Output kPValueResults[] = {{"p_value", "P(RSQUARE >= rsq) when RHO2 = rho2_null", false}};

// f_statistic
constexpr Input kFStatisticInputs[] = {kRsqObserved, kN, kPredictors};
// Both degrees of freedom are marked as whole: for n = 100 and four predictors they are 4 and 95.
constexpr Output kFStatisticResults[] = {
    {"f", "the F statistic", false},
    {"df1", "its numerator degrees of freedom, k", true},
    {"df2", "its denominator degrees of freedom, n - k - 1", true}};

// moments
constexpr Input kMomentsInputs[] = {kN, kPredictors, kRho2};
constexpr Output kMomentsResults[] = {{"mean", "the mean of RSQUARE", false},
                                      {"variance", "the variance of RSQUARE", false}};

// quantile
constexpr std::string_view kQuantileAliases[] = {"ppf"};
constexpr Output kQuantileResults[] = {{"quantile", "the point r with P(RSQUARE <= r) = p", false}};

// isf
constexpr Output kIsfResults[] = {{"isf", "the point r with P(RSQUARE > r) = q", false}};

// cdf
constexpr Output kCdfResults[] = {{"cdf", "P(RSQUARE <= rsq)", false}};

// sf
constexpr Output kSfResults[] = {{"sf", "P(RSQUARE > rsq)", false}};

// pdf
constexpr Output kPdfResults[] = {{"pdf", "the density at rsq", false}};

// logcdf
constexpr Output kLogcdfResults[] = {{"logcdf", "log P(RSQUARE <= rsq)", false}};

// logsf
constexpr Output kLogsfResults[] = {{"logsf", "log P(RSQUARE > rsq)", false}};

// logpdf
constexpr Output kLogpdfResults[] = {{"logpdf", "log of the density at rsq", false}};

// expected_width
constexpr Input kExpectedWidthInputs[] = {kN, kPredictors, kRho2, kConf};
// This question's inputs have the order in which rhosq::expected_width lists its values for its
// own check, so the two must be changed together. The same holds for the other three questions
// about the width.
constexpr Output kExpectedWidthResults[] = {
    {"expected_width", "E[W], the expected width of the interval", false}};

// width_cdf
constexpr Input kWidthCdfInputs[] = {kOmega, kN, kPredictors, kRho2, kConf};
constexpr Output kWidthCdfResults[] = {{"width_cdf", "P(W <= omega)", false}};

// precision_size
constexpr Input kPrecisionSizeInputs[] = {kPredictors, kRho2, kOmega, kConf};
// n_below and width_below are NaN with status ok where the search ends at its first size; of_size
// decides this by n_below being 0.
constexpr Output kPrecisionSizeResults[] = {
    {"n", "the smallest sample size whose expected width is at most omega", true},
    {"width_at_n", "E[W] at n", false},
    {"n_below", "n - 1", true},
    {"width_below", "E[W] at n - 1", false}};

// assurance_size
constexpr Input kAssuranceSizeInputs[] = {kPredictors, kRho2, kOmega, kConf, kAssurance};
constexpr Output kAssuranceSizeResults[] = {
    {"n", "the smallest sample size that reaches the assurance", true},
    {"assurance_at_n", "P(W <= omega) at n", false},
    {"n_below", "n - 1", true},
    {"assurance_below", "P(W <= omega) at n - 1", false}};

// estimate
constexpr std::string_view kEstimateAliases[] = {"estimates"};
constexpr Input kEstimateInputs[] = {kRsqObserved, kN, kPredictors};
// The first two estimates are not cut off at 0, so a reader of the results must not take a
// negative number for a failure. Failure shows in the status alone.
constexpr Output kEstimateResults[] = {
    {"adjusted", "the adjusted R² (may be negative)", false},
    {"olkin_pratt", "the unbiased Olkin-Pratt estimate (may be negative)", false},
    {"median_unbiased", "the RHO2 at which rsq is the median of RSQUARE", false},
    {"maximum_likelihood", "the RHO2 in [0, 1) of largest density at rsq", false}};

// estimator_bias
constexpr std::string_view kEstimatorBiasAliases[] = {"bias"};
constexpr Input kEstimatorBiasInputs[] = {kN, kPredictors, kRho2};
constexpr Output kEstimatorBiasResults[] = {
    {"adjusted_bias", "bias of the adjusted R²", false},
    {"adjusted_rmse", "root mean squared error of the adjusted R²", false},
    {"olkin_pratt_bias", "bias of the Olkin-Pratt estimate", false},
    {"olkin_pratt_rmse", "root mean squared error of the Olkin-Pratt estimate", false},
    {"median_unbiased_bias", "bias of the median-unbiased estimate", false},
    {"median_unbiased_rmse", "root mean squared error of the median-unbiased estimate", false},
    {"maximum_likelihood_bias", "bias of the maximum-likelihood estimate", false},
    {"maximum_likelihood_rmse", "root mean squared error of the maximum-likelihood estimate",
     false}};

// mode
constexpr Input kModeInputs[] = {kN, kPredictors, kRho2};
constexpr Output kModeResults[] = {{"mode", "the point of largest density", false}};

// median
constexpr Input kMedianInputs[] = {kN, kPredictors, kRho2};
constexpr Output kMedianResults[] = {{"median", "the median of RSQUARE", false}};

// power_fixed
constexpr Input kPowerFixedInputs[] = {kN, kPredictors, kRho2, kAlpha};
constexpr Output kPowerFixedResults[] = {{"power", "probability that the F test rejects", false}};

// sample_size_fixed
constexpr Input kSampleSizeFixedInputs[] = {kPredictors, kRho2, kAlpha, kPower};
// Has the same four places as sample_size, as both pass through of_size for a SampleSize.
constexpr Output kSampleSizeFixedResults[] = {
    {"n", "the smallest sample size that reaches the power", true},
    {"power_at_n", "the power at n", false},
    {"n_below", "n - 1, the largest size that falls short", true},
    {"power_below", "the power at n_below", false}};

// interval_fixed
constexpr Input kIntervalFixedInputs[] = {kRsqObserved, kN, kPredictors, kConf};
// The names repeat those of interval on purpose of place: the answer function fills the same four
// fields of an Interval in the same order, so results of both models can be set side by side.
constexpr Output kIntervalFixedResults[] = {
    {"lower", "lower end of the two-sided interval", false},
    {"upper", "upper end of the two-sided interval", false},
    {"bound", "one-sided lower confidence bound", false},
    {"p_value", "the F test's p-value, P(RSQUARE >= rsq) when RHO2 = 0", false}};

// increment_interval
constexpr Input kIncrementIntervalInputs[] = {
    kRsqFull, kRsqReduced, kN, kPredictorsReduced, kAdded, kRho2ReducedPlanning, kConf};
// With seven inputs this question is among the longest of the table. The rows in check and ask
// have eight places, so an input list may grow by one before they must be widened.
constexpr Output kIncrementIntervalResults[] = {
    {"lower", "lower end of the two-sided interval for rho2_partial", false},
    {"upper", "upper end of the two-sided interval for rho2_partial", false},
    {"bound", "one-sided lower confidence bound for rho2_partial", false},
    {"delta_lower", "lower end for rho2_full - rho2_reduced", false},
    {"delta_upper", "upper end for rho2_full - rho2_reduced", false},
    {"delta_bound", "lower bound for rho2_full - rho2_reduced", false},
    {"p_value", "P(partial RSQUARE >= observed) when rho2_partial = 0", false}};

// increment_p_value
constexpr std::string_view kIncrementPValueAliases[] = {"increment_pvalue"};
constexpr Input kIncrementPValueInputs[] = {kRsqFull,           kRsqReduced, kN,
                                            kPredictorsReduced, kAdded,      kRho2PartialNull};
// f may be infinite while its status is ok, where rsq_full = 1. A check for finite results would
// wrongly call such a row failed.
constexpr Output kIncrementPValueResults[] = {
    {"p_value", "P(partial RSQUARE >= observed) when rho2_partial = rho2_null", false},
    {"rsq_partial", "the sample partial value (rsq_full - rsq_reduced) / (1 - rsq_reduced)", false},
    {"f", "the F statistic of the increment (inf where rsq_full = 1)", false}};

// increment_power
constexpr Input kIncrementPowerInputs[] = {kN,           kPredictorsReduced, kAdded, kRho2Full,
                                           kRho2Reduced, kRho2PartialNull,   kAlpha};
// The second result depends on rho2_full and rho2_reduced alone, not on n or alpha.
constexpr Output kIncrementPowerResults[] = {
    {"power", "probability that the test rejects", false},
    {"rho2_partial", "the partial RHO2 of the added predictors", false}};

// increment_size
constexpr Input kIncrementSizeInputs[] = {kPredictorsReduced, kAdded, kRho2Full, kRho2Reduced,
                                          kRho2PartialNull,   kAlpha, kPower};
constexpr Output kIncrementSizeResults[] = {
    {"n", "the smallest sample size that reaches the power", true},
    {"power_at_n", "the power at n", false},
    {"n_below", "n - 1", true},
    {"power_below", "the power at n_below", false}};

// variate
constexpr Input kVariateInputs[] = {kN, kPredictors, kRho2, kSeed, kDraw};
constexpr Output kVariateResults[] = {
    {"variate", "the draw-th variate of RSQUARE of the seed's stream", false}};

// The description: constants only, so that it is complete before any
// code of the program runs.
constexpr detail::Described kDescribed[] = {
    {"interval",
     {},
     "Confidence interval and lower bound for RHO2 from an observed RSQUARE",
     "The two-sided interval [lower, upper] for RHO2 at level conf (each end an equal "
     "tail), the one-sided lower confidence bound at level conf, and the p-value of the "
     "observed RSQUARE under RHO2 = 0. An end is 0 where RHO2 = 0 already meets it; a "
     "perfect fit (rsq = 1) has no end below 1 (range edge).",
     kIntervalInputs,
     kIntervalResults,
     kSearchStatuses,
     false,
     "rsq=0.25 n=100 predictors=4 conf=0.95",
     interval_answer,
     nullptr},
    {"power",
     {},
     "Power of the test of RHO2 = rho2_null",
     "The power of the level-alpha test of RHO2 = rho2_null, rejecting for large RSQUARE, "
     "when the population value is rho2: the upper tail of RSQUARE at the test's critical "
     "value.",
     kPowerInputs,
     kPowerResults,
     kSearchStatuses,
     false,
     "n=80 predictors=3 rho2=0.15 alpha=0.05",
     power_answer,
     nullptr},
    {"sample_size", kSampleSizeAliases, "Smallest sample size that reaches a wanted power",
     "The smallest n whose power reaches the wanted power (the exact method: at least it, "
     "up to the method's largest n; the batch and fast methods: the batch program's "
     "search up to 150000, for a power above it), its power, and the largest size tried "
     "below it with its power (empty where n is the first size tried).",
     kSampleSizeInputs, kSampleSizeResults, kSearchStatuses, false,
     "predictors=5 rho2=0.13 alpha=0.05 power=0.8", sample_size_answer, nullptr},
    {"p_value", kPValueAliases, "P-value of an observed RSQUARE",
     "P(RSQUARE >= rsq) when RHO2 = rho2_null, the upper tail itself, so that small "
     "p-values keep their relative accuracy.",
     kPValueInputs, kPValueResults, kDistributionStatuses, false, "rsq=0.25 n=100 predictors=4",
     p_value_answer, nullptr},
    {"f_statistic",
     {},
     "F statistic of the regression",
     "The F statistic (rsq/k)/((1 - rsq)/(n - k - 1)) of the test of RHO2 = 0 on its k and "
     "n - k - 1 degrees of freedom, as regression output reports it beside RSQUARE (inf "
     "where rsq = 1); its p-value is the question p_value.",
     kFStatisticInputs,
     kFStatisticResults,
     kPlainStatuses,
     false,
     "rsq=0.25 n=100 predictors=4",
     f_statistic_answer,
     nullptr},
    {"moments",
     {},
     "Mean and variance of RSQUARE",
     "The mean and the variance of RSQUARE, each summed exactly from the mixture (the "
     "variance by the law of total variance, every term positive); the same for every "
     "method.",
     kMomentsInputs,
     kMomentsResults,
     kExactStatuses,
     false,
     "n=50 predictors=3 rho2=0.2",
     moments_answer,
     nullptr},
    {"quantile", kQuantileAliases, "Percentage point of RSQUARE",
     "The point r with P(RSQUARE <= r) = p.", kAtP, kQuantileResults, kSearchStatuses, false,
     "p=0.95 n=30 predictors=4 rho2=0", at_point<rhosq::quantile>, nullptr},
    {"isf",
     {},
     "Upper-tail percentage point of RSQUARE",
     "The point r with P(RSQUARE > r) = q: the critical value of the test at level q.",
     kAtQ,
     kIsfResults,
     kExactStatuses,
     true,
     "q=0.001 n=30 predictors=4 rho2=0",
     at_point<rhosq::isf>,
     nullptr},
    {"cdf",
     {},
     "Distribution function of RSQUARE",
     "P(RSQUARE <= rsq) for the population value rho2; rsq may be any number (0 below 0, "
     "1 above 1).",
     kAtRsq,
     kCdfResults,
     kDistributionStatuses,
     false,
     "rsq=0.4 n=40 predictors=3 rho2=0.2",
     at_point<rhosq::cdf>,
     nullptr},
    {"sf",
     {},
     "Upper tail of RSQUARE",
     "P(RSQUARE > rsq), summed as the upper tail itself (exact method), so that it keeps "
     "its relative accuracy where it is small.",
     kAtRsq,
     kSfResults,
     kDistributionStatuses,
     false,
     "rsq=0.9 n=40 predictors=3 rho2=0.2",
     at_point<rhosq::sf>,
     nullptr},
    {"pdf",
     {},
     "Density of RSQUARE",
     "The density of RSQUARE at rsq (0 outside [0, 1]).",
     kAtRsq,
     kPdfResults,
     kExactStatuses,
     true,
     "rsq=0.4 n=40 predictors=3 rho2=0.2",
     at_point<rhosq::pdf>,
     nullptr},
    {"logcdf",
     {},
     "Logarithm of the distribution function",
     "The natural logarithm of P(RSQUARE <= rsq), finite where the probability itself "
     "underflows (-inf where it is exactly 0).",
     kAtRsq,
     kLogcdfResults,
     kExactStatuses,
     true,
     "rsq=0.0001 n=400 predictors=3 rho2=0.5",
     at_point<rhosq::logcdf>,
     nullptr},
    {"logsf",
     {},
     "Logarithm of the upper tail",
     "The natural logarithm of P(RSQUARE > rsq), finite where the probability itself "
     "underflows (-inf where it is exactly 0).",
     kAtRsq,
     kLogsfResults,
     kExactStatuses,
     true,
     "rsq=0.99 n=400 predictors=3 rho2=0.2",
     at_point<rhosq::logsf>,
     nullptr},
    {"logpdf",
     {},
     "Logarithm of the density",
     "The natural logarithm of the density at rsq, finite where the density itself "
     "underflows (-inf outside [0, 1]).",
     kAtRsq,
     kLogpdfResults,
     kExactStatuses,
     true,
     "rsq=0.99 n=400 predictors=3 rho2=0.2",
     at_point<rhosq::logpdf>,
     nullptr},
    {"expected_width",
     {},
     "Expected width of the interval for RHO2",
     "E[W], the expected width upper - lower of the two-sided interval for RHO2 at level "
     "conf, over the RSQUARE of n cases when RHO2 = rho2 (the planning value): a quadrature "
     "on the density of interpolants of the interval's ends (to about 1e-10).",
     kExpectedWidthInputs,
     kExpectedWidthResults,
     kPrecisionStatuses,
     true,
     "n=100 predictors=5 rho2=0.25 conf=0.95",
     expected_width_answer,
     nullptr},
    {"width_cdf",
     {},
     "Distribution of the width of the interval for RHO2",
     "P(W <= omega), the probability that the two-sided interval for RHO2 at level conf is "
     "at most omega wide, when RHO2 = rho2: the probability of the RSQUARE whose interval "
     "is that narrow, from the distribution function at the roots of W(r) = omega.",
     kWidthCdfInputs,
     kWidthCdfResults,
     kPrecisionStatuses,
     true,
     "omega=0.3 n=100 predictors=5 rho2=0.25 conf=0.95",
     width_cdf_answer,
     nullptr},
    {"precision_size",
     {},
     "Smallest sample size whose expected interval width is omega",
     "The smallest n whose two-sided interval for RHO2 at level conf has an expected width "
     "E[W] of at most omega when RHO2 = rho2 (the planning value), E[W] at n, and n - 1 "
     "with its E[W], which falls short (empty where n is predictors + 2).",
     kPrecisionSizeInputs,
     kPrecisionSizeResults,
     kPrecisionStatuses,
     true,
     "predictors=5 rho2=0.25 omega=0.2 conf=0.95",
     precision_size_answer,
     nullptr},
    {"assurance_size",
     {},
     "Smallest sample size whose interval is omega wide with assurance",
     "The smallest n for which the two-sided interval for RHO2 at level conf is at most "
     "omega wide with probability at least assurance when RHO2 = rho2 (the planning value), "
     "P(W <= omega) at n, and n - 1 with its probability, which falls short (empty where n "
     "is predictors + 2).",
     kAssuranceSizeInputs,
     kAssuranceSizeResults,
     kPrecisionStatuses,
     true,
     "predictors=5 rho2=0.25 omega=0.2 conf=0.95 assurance=0.8",
     assurance_size_answer,
     nullptr},
    {"estimate", kEstimateAliases, "Estimates of RHO2 from an observed RSQUARE",
     "Four estimates of RHO2: the adjusted R² 1 - (1 - rsq)(n - 1)/(n - k - 1), negative "
     "where rsq < k/(n - 1) and left so; the unbiased Olkin-Pratt estimate 1 - (n - 3)/(n - "
     "k - 1) (1 - rsq) 2F1(1, 1; (n - k + 1)/2; 1 - rsq), its series summed to a rigorous "
     "bound of the rest, which may be negative too; the median-unbiased estimate, the RHO2 "
     "at which rsq is the median of RSQUARE (0 where rsq is at or below the median under "
     "RHO2 = 0); and the maximum-likelihood estimate, the RHO2 in [0, 1) at which the "
     "density at rsq is largest, the root of its score (0 where rsq <= k/(n - 1)). A "
     "perfect fit gives 1 for each.",
     kEstimateInputs, kEstimateResults, kEstimateStatuses, true, "rsq=0.25 n=100 predictors=4",
     estimate_answer, nullptr},
    {"estimator_bias", kEstimatorBiasAliases,
     "Bias and root mean squared error of the estimates of RHO2",
     "For each estimate of the question estimate, its bias E[estimate] - rho2 and its root "
     "mean squared error sqrt(E[(estimate - rho2)^2]) when the population value is rho2: "
     "integrals over the exact density of RSQUARE by adaptive Gauss-Legendre quadrature, "
     "split at quantiles of RSQUARE and at the estimates' kinks, to about 1e-11.",
     kEstimatorBiasInputs, kEstimatorBiasResults, kEstimateStatuses, true,
     "n=30 predictors=3 rho2=0.2", estimator_bias_answer, nullptr},
    {"mode",
     {},
     "Mode of RSQUARE",
     "The r at which the density of RSQUARE is largest, the root of the density's score in "
     "r. Where the density is monotone, the end it rises towards: 0 for one predictor "
     "(unbounded there) or where the density of two predictors falls from 0; 1 for n = k + "
     "2 (unbounded there) or where the density of n = k + 3 still rises at 1. No single "
     "mode (range edge) for n = 3 with one predictor and for the uniform density (n = 5, "
     "two predictors, rho2 = 0).",
     kModeInputs,
     kModeResults,
     kEstimateStatuses,
     true,
     "n=40 predictors=3 rho2=0.2",
     of_distribution<rhosq::mode>,
     nullptr},
    {"median",
     {},
     "Median of RSQUARE",
     "The point r with P(RSQUARE <= r) = 1/2.",
     kMedianInputs,
     kMedianResults,
     kEstimateStatuses,
     true,
     "n=40 predictors=3 rho2=0.2",
     of_distribution<rhosq::median>,
     nullptr},
    {"power_fixed",
     {},
     "Power of the F test of RHO2 = 0 with fixed predictors",
     "The power of the level-alpha F test of RHO2 = 0 under the fixed-predictor model, as "
     "the usual power programs compute it: the noncentral F on k and n - k - 1 degrees of "
     "freedom with noncentrality n f^2, f^2 = rho2/(1 - rho2), beyond the central F's "
     "critical value, summed as a Poisson mixture of beta ratios from its largest weight. "
     "It lies somewhat above the power of question power, where the predictors are random.",
     kPowerFixedInputs,
     kPowerFixedResults,
     kEstimateStatuses,
     true,
     "n=80 predictors=3 rho2=0.15 alpha=0.05",
     power_fixed_answer,
     nullptr},
    {"sample_size_fixed",
     {},
     "Smallest sample size that reaches a power, fixed predictors",
     "The smallest n from k + 2 up to 10^7 whose power under the fixed-predictor model "
     "(question power_fixed) is at least the wanted power, its power, and n - 1 with its "
     "power (empty where n = k + 2).",
     kSampleSizeFixedInputs,
     kSampleSizeFixedResults,
     kEstimateStatuses,
     true,
     "predictors=5 rho2=0.13 alpha=0.05 power=0.8",
     sample_size_fixed_answer,
     nullptr},
    {"interval_fixed",
     {},
     "Confidence interval for RHO2 with fixed predictors",
     "The interval for RHO2 under the fixed-predictor model: the noncentral F inverted in "
     "its noncentrality lambda at the observed F (each end an equal tail), the one-sided "
     "lower bound at level conf, each carried to rho2 = lambda/(lambda + n), and the F "
     "test's p-value. An end is 0 where lambda = 0 already meets it; a perfect fit has no "
     "end below 1 (range edge).",
     kIntervalFixedInputs,
     kIntervalFixedResults,
     kEstimateStatuses,
     true,
     "rsq=0.25 n=100 predictors=4 conf=0.95",
     interval_fixed_answer,
     nullptr},
    {"increment_interval",
     {},
     "Confidence interval for the partial RHO2 and the increment of added predictors",
     "From the observed RSQUARE of the full model (rsq_full, on predictors + added "
     "predictors) and of the reduced one (rsq_reduced, on the first predictors), the "
     "interval for the partial RHO2 of the added set, rho2_partial = (rho2_full - "
     "rho2_reduced) / (1 - rho2_reduced): the interval for RHO2 from the sample partial "
     "value (rsq_full - rsq_reduced) / (1 - rsq_reduced) with n - predictors cases and "
     "added predictors, whose distribution it has (two-sided [lower, upper] at level "
     "conf, one-sided lower bound). The same ends times 1 - rho2_reduced are those for "
     "the increment rho2_full - rho2_reduced given a planning rho2_reduced (0 unless "
     "given: the same ends). p_value is that of the F test of the increment.",
     kIncrementIntervalInputs,
     kIncrementIntervalResults,
     kExactSearchStatuses,
     true,
     "rsq_full=0.26 rsq_reduced=0.2 n=120 predictors=3 added=2 rho2_reduced=0.2 conf=0.95",
     increment_interval_answer,
     increment_relations},
    {"increment_p_value", kIncrementPValueAliases, "P-value of the increment of added predictors",
     "P(partial RSQUARE >= observed) when the partial RHO2 of the added predictors is "
     "rho2_null: the upper tail of RSQUARE with n - predictors cases and added "
     "predictors at the sample partial value (rsq_full - rsq_reduced) / (1 - "
     "rsq_reduced). At rho2_null = 0 it is the p-value of the usual F test of the "
     "increment, f = ((rsq_full - rsq_reduced) / added) / ((1 - rsq_full) / (n - "
     "predictors - added - 1)), on added and n - predictors - added - 1 degrees of "
     "freedom; rho2_null > 0 tests that the added set explains more than that share.",
     kIncrementPValueInputs, kIncrementPValueResults, kExactStatuses, true,
     "rsq_full=0.26 rsq_reduced=0.2 n=120 predictors=3 added=2", increment_p_value_answer,
     increment_relations},
    {"increment_power",
     {},
     "Power of the test of the increment of added predictors",
     "The power of the level-alpha test of rho2_partial = rho2_null (the F test of the "
     "increment where rho2_null = 0) when the full and reduced models have the "
     "population values rho2_full and rho2_reduced: the power of RSQUARE with n - "
     "predictors cases and added predictors at rho2_partial = (rho2_full - rho2_reduced) "
     "/ (1 - rho2_reduced), which is returned too. Only rho2_partial matters: to give it "
     "directly, take rho2_reduced = 0 and rho2_full = rho2_partial.",
     kIncrementPowerInputs,
     kIncrementPowerResults,
     kExactSearchStatuses,
     true,
     "n=120 predictors=3 added=2 rho2_full=0.26 rho2_reduced=0.2 alpha=0.05",
     increment_power_answer,
     increment_relations},
    {"increment_size",
     {},
     "Smallest sample size for the test of the increment",
     "The smallest n (from predictors + added + 2 up to 10000000) whose power of the test "
     "of rho2_partial = rho2_null reaches the wanted power when the full and reduced "
     "models have the population values rho2_full and rho2_reduced, found exactly as "
     "sample_size finds it for n - predictors cases and added predictors at rho2_partial; "
     "its power, and n - 1 with its power, which falls short (empty where n is the "
     "smallest size).",
     kIncrementSizeInputs,
     kIncrementSizeResults,
     kExactSearchStatuses,
     true,
     "predictors=3 added=2 rho2_full=0.26 rho2_reduced=0.2 alpha=0.05 power=0.8",
     increment_size_answer,
     increment_relations},
    {"variate",
     {},
     "Random variates of RSQUARE from a seed",
     "The draw-th random variate of RSQUARE in the stream named by the seed (a grid of "
     "draws 1, 2, ... gives a sample), made by the chi-square construction: U ~ "
     "chi-square(n - 1), X noncentral chi-square(k, U rho2/(1 - rho2)), Y ~ chi-square(n - "
     "k - 1), RSQUARE = X/(X + Y). Each variate depends on the seed and the draw alone, "
     "with the same bits on every platform and thread; the same for every method.",
     kVariateInputs,
     kVariateResults,
     kPlainStatuses,
     false,
     "n=50 predictors=3 rho2=0.2 seed=7 draw=1",
     variate_answer,
     nullptr},
};

// Several values of one row: "ok" when all are, otherwise the status of
// the first that is not; the message names, for each status and message,
// the results that have it ("upper, bound: range edge: ...").
Answer of(std::vector<Value> results) {
  // Moves the values into the answer and leaves the message empty. The names of the results are
  // not known here; ask has name_the_results write the message afterwards.
  Answer answer{std::move(results), Status::ok, {}};
  for (const Value& v : answer.results) {
    // The first value that is not ok decides the status, and later ones with another status show
    // only in the message. A refined value counts as ok, and so does the NaN of an absent n_below.
    if (!v.ok()) {
      answer.status = v.status;
      break;
    }
  }
  return answer;
}

// A whole number in all its digits (number_text writes the exponent form
// from 1e15 on, where a seed may still lie).
std::string whole_text(double x) {
  char text[32];
  // complaint_text sends only whole numbers below 2^53 in size here. Those have at most 16 digits,
  // so with a sign and the final null they fit well within the 32 characters.
  std::snprintf(text, sizeof text, "%.0f", x);
  return text;
}

void name_the_results(const detail::Described& question, Answer& answer) {
  // A single result needs no name before its message, so the message is taken over as it is. A
  // lone refined value that is ok leaves the message empty.
  if (answer.results.size() == 1) {
    if (!answer.ok()) answer.message = answer.results[0].message;
    return;
  }
  // A vector searched from the front keeps the groups in the order in which their first result
  // appears, which a map keyed by the text would lose.
  std::vector<std::pair<std::string, std::string>> notes;   // names, what they share
  for (std::size_t i = 0; i < answer.results.size(); ++i) {
    const Value& v = answer.results[i];
    // Values that are ok and not refined add nothing. This also keeps the NaN places of an absent
    // n_below out of the message, since they are marked ok.
    if (v.ok() && !v.refined) continue;
    std::string what = v.ok() ? std::string("refined")
                              : std::string(status_name(v.status)) +
                                    (v.message.empty() ? "" : ": " + v.message);
    // Takes the name by the value's index, which is why an answer function may not return more
    // values than its question describes.
    const std::string name(question.results[i].name);
    bool shared = false;
    for (auto& [names, text] : notes) {
      // Results are joined only if status and message agree as a whole text. A failed sample size,
      // with four equal values, thus gives one note with the four names before it instead of the
      // same reason four times.
      if (text == what) {
        names += ", " + name;
        shared = true;
        break;
      }
    }
    if (!shared) notes.emplace_back(name, std::move(what));
  }
  for (const auto& [names, text] : notes) {
    // Groups are parted by semicolons and names within a group by commas, because a message may
    // itself hold commas and colons.
    answer.message += (answer.message.empty() ? "" : "; ") + names + ": " + text;
  }
}

}  // namespace

namespace detail {

// The span refers to the constant table, so it stays valid for the whole run of the program.
std::span<const Described> described() { return kDescribed; }

// Compares the entries' own names and not their aliases, so callers give "quantile" and not "ppf";
// find_question is the one that knows aliases. The reference returned points into the constant
// table, so a caller may keep it in a static.
const Described& described(std::string_view name) {
  for (const Described& d : kDescribed) {
    if (d.name == name) return d;
  }
  return kDescribed[0];   // not reached: every caller names a question of the table
}

// Gives the first input of that name or -1, a result that callers rely on: a question without an
// input such as n is a normal case and not an error.
int input_index(std::span<const Input> inputs, std::string_view name) {
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i].name == name) return int(i);
  }
  return -1;
}

std::string complaint_text(const Complaint& complaint, std::span<const Input> inputs) {
  // A negative index marks a complaint about the question as a whole, such as a wrong method or
  // too many inputs. Its rule is a full sentence, so no name or value is put before it.
  if (complaint.input < 0) return complaint.rule;
  const Input& input = inputs[std::size_t(complaint.input)];
  const std::string name(input.name);
  const double value = complaint.value;
  // An input that was left out has NaN for its value, but so may one that was given as NaN. The
  // text of the rule tells them apart, so this literal must stay equal to the one in check;
  // otherwise a missing input would be printed with a value.
  if (std::isnan(value) && complaint.rule == "is required") return name + " is required";
  // NaN fails the comparison with its floor and an infinity fails the bound, so both go to
  // number_text. A seed of 1e15 is written as 1000000000000000, while n = 10.5 is not whole and
  // keeps its fraction.
  const bool whole = whole_domain(input.domain) && value == std::floor(value) &&
                     std::abs(value) < 0x1p53;
  return name + " = " + (whole ? whole_text(value) : number_text(value)) + ": " + complaint.rule;
}

std::optional<Complaint> check(const Described& question, std::span<const double> values,
                               Method method) {
  // Asked before any input, so that a call with the wrong method is told so even if its values are
  // wrong too.
  if (question.exact_only && method != Method::exact) {
    return Complaint{-1, kNaN,
                     std::string(question.name) + " is computed by the exact method only"};
  }
  // The sample size's domain depends on the predictors: they are checked first.
  const int k_at = input_index(question.inputs, "predictors");
  int predictors = 0;
  // If the row ends before this input, predictors stays 0 and nothing is reported yet. The loop
  // below then names the missing input in its turn.
  if (k_at >= 0 && std::size_t(k_at) < values.size()) {
    const double k = values[std::size_t(k_at)];
    if (!in_domain(Domain::predictors, k, method)) {
      return Complaint{k_at, k, "must be " + domain_rule(Domain::predictors, method)};
    }
    // Converted only after the domain was checked, because turning a NaN or a value beyond the
    // range of int into an int is undefined.
    predictors = int(k);
  }
  // Goes through the inputs in their order and returns the first complaint, so a row with several
  // errors reports one at a time. Predictors is the exception: its domain was tested above and
  // comes before all others.
  for (std::size_t i = 0; i < question.inputs.size(); ++i) {
    const Input& input = question.inputs[i];
    if (i >= values.size()) {
      // A missing value is accepted if the input has a fallback. The fallback is not tested
      // against the domain, so the constants of the table must lie within it.
      if (input.fallback) continue;
      return Complaint{int(i), kNaN, "is required"};
    }
    if (!in_domain(input.domain, values[i], method, predictors)) {
      return Complaint{int(i), values[i],
                       "must be " + domain_rule(input.domain, method, predictors)};
    }
  }
  // Tested after the values, so a surplus is reported only when the inputs that are known are all
  // in their domains.
  if (values.size() > question.inputs.size()) {
    return Complaint{-1, kNaN,
                     std::string(question.name) + " takes " +
                         std::to_string(question.inputs.size()) + " inputs, not " +
                         std::to_string(values.size())};
  }
  // The relations come last because they convert values to whole numbers and compare them, which
  // has a meaning only once each value is within its domain.
  if (question.relations == nullptr) return std::nullopt;
  // The longest lists of the table, those of increment_interval, increment_power and
  // increment_size, have seven inputs. A question with more than eight needs a larger row both
  // here and in ask.
  double row[8];
  for (std::size_t i = 0; i < question.inputs.size(); ++i) {
    // The fallback can be read without a test: an input with neither a value nor a fallback has
    // already ended the function in the loop above.
    row[i] = i < values.size() ? values[i] : *question.inputs[i].fallback;
  }
  // The span looks into the local row, so it is good for this call only. A relations function must
  // copy what it puts into its complaint.
  const std::span<const double> full_row(row, question.inputs.size());
  return question.relations(Row{question.inputs, full_row}, method);
}

}  // namespace detail

namespace {

// The entry of a question of the description (by its place in questions()
// or its name); nullptr for a question the library does not know.
const detail::Described* entry_of(const Question& question) {
  const std::vector<Question>& all = questions();
  const std::size_t at = std::size_t(&question - all.data());
  if (at < all.size()) return &kDescribed[at];
  // A question that is not an element of the library's list, such as a copy, is matched by its
  // name.
  for (const detail::Described& d : kDescribed) {
    if (d.name == question.name) return &d;
  }
  return nullptr;
}

}  // namespace

const std::vector<Question>& questions() {
  // Built at the first call and kept: the initialisation of a local static runs once, even with
  // several threads. The list does not change afterwards, so the pointers that find_question gives
  // out stay valid.
  static const std::vector<Question> all = [] {
    std::vector<Question> list;
    for (const detail::Described& d : kDescribed) {
      // One question is added for each entry, in the table's order. entry_of depends on this when
      // it takes a place in the list as the place in the table, so nothing may be left out or
      // sorted here.
      list.push_back(Question{d.name,
                              {d.aliases.begin(), d.aliases.end()},
                              d.title,
                              d.help,
                              {d.inputs.begin(), d.inputs.end()},
                              {d.results.begin(), d.results.end()},
                              {d.statuses.begin(), d.statuses.end()},
                              d.exact_only,
                              d.example});
    }
    return list;
  }();
  return all;
}

const Question* find_question(std::string_view name) {
  // Each question is tried by its name and then by its aliases before the next one is looked at,
  // so if two entries shared a word the earlier would win. "n" finds sample_size and "bias" finds
  // estimator_bias; the match is exact, including case.
  for (const Question& q : questions()) {
    if (q.name == name) return &q;
    for (std::string_view alias : q.aliases) {
      if (alias == name) return &q;
    }
  }
  return nullptr;
}

// Splits the example at spaces and returns pairs of name and value, not a row. The example of
// power leaves out rho2_null, so its alpha is the fourth word but the fifth input; a caller who
// wants a row must place each value by input_index.
std::vector<ExampleInput> example_inputs(const Question& question) {
  std::vector<ExampleInput> inputs;
  std::string_view rest = question.example;
  while (!rest.empty()) {
    // The last word has no space after it; find then gives npos, and the minimum turns that into
    // the length of the rest.
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    const std::size_t equals = word.find('=');
    // A word without an equals sign, or with a value that parse_number does not accept, is left
    // out without a complaint.
    if (equals != std::string_view::npos) {
      if (const auto value = parse_number(word.substr(equals + 1))) {
        inputs.push_back({word.substr(0, equals), *value});
      }
    }
    // Removes the word and the space after it, but no more than is left, as removing beyond the
    // end is undefined. For "p=0.95 n=30" the first pass removes 7 characters and the second the
    // last 4. At least one goes each time, so the loop ends.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return inputs;
}

int input_index(const Question& question, std::string_view name) {
  return detail::input_index(question.inputs, name);
}

// The complaint holds an index and not a name, so the question given here must have the same
// inputs as the one that was checked.
std::string Complaint::message(const Question& question) const {
  return detail::complaint_text(*this, question.inputs);
}

std::optional<Complaint> check(const Question& question, std::span<const double> inputs,
                               Method method) {
  // A question the library does not know is checked by its own inputs'
  // domains, with no rules between them.
  const detail::Described* known = entry_of(question);
  // Builds an entry for the time of this call from the caller's own name, inputs and exact_only
  // mark, and borrows only the relations from the table. The answer function is null because check
  // does not call it, and the empty fields are ones it does not read.
  detail::Described own{question.name, {}, {}, {}, question.inputs, {}, {},
                        question.exact_only, {}, nullptr,
                        known != nullptr ? known->relations : nullptr};
  return detail::check(own, inputs, method);
}

Answer ask(const Question& question, std::span<const double> inputs, const Options& options) {
  const detail::Described* known = entry_of(question);
  if (known == nullptr) {
    // Without an entry the number of results is unknown, so this answer has none at all. A caller
    // must look at the status before it reads the first result.
    return {{}, Status::invalid_argument, "no question is named " + std::string(question.name)};
  }
  const detail::Described& q = *known;
  const std::size_t count = q.results.size();
  // A refused row still gets as many results as the question describes, each NaN with the same
  // text, so code that reads a fixed number of results works without a special case. The text goes
  // out without names of results, since it concerns an input.
  if (const auto complaint = detail::check(q, inputs, options.method)) {
    const std::string text = detail::complaint_text(*complaint, q.inputs);
    return {std::vector<Value>(count, Value{kNaN, Status::invalid_argument, false, text}),
            Status::invalid_argument, text};
  }
  double row[8];
  for (std::size_t i = 0; i < q.inputs.size(); ++i) {
    // The check above has passed, so each input has either a value or a fallback, and the row is
    // complete from here on. The answer functions can then read any input by name without asking
    // whether it was given.
    row[i] = i < inputs.size() ? inputs[i] : *q.inputs[i].fallback;
  }
  Answer answer = q.answer(detail::Row{q.inputs, std::span<const double>(row, q.inputs.size())},
                           options);
  // Must follow the answer function, because it forms the message from the status and message of
  // each value, which of leaves uncollected.
  name_the_results(q, answer);
  return answer;
}

}  // namespace rhosq
