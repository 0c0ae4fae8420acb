// The description of every question: a sound table, answers that are the
// library functions' own for the inputs as the description orders them,
// checks in the user's words, and the number texts.
#include "rhosq/questions.hpp"
#include "rhosq/precision.hpp"

#include "rhosq/moments.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using rhosq::Answer;
using rhosq::Method;
using rhosq::Question;
using rhosq::Status;

const Question& question(const char* name) {
  const Question* q = rhosq::find_question(name);
  EXPECT_NE(q, nullptr) << name;
  return *q;
}

// The inputs of a question's example, in the question's order; inputs the
// example leaves out take their fallback.
std::vector<double> example_row(const Question& q) {
  std::vector<double> row(q.inputs.size(), std::nan(""));
  for (std::size_t i = 0; i < q.inputs.size(); ++i) {
    if (q.inputs[i].fallback) row[i] = *q.inputs[i].fallback;
  }
  for (const rhosq::ExampleInput& input : rhosq::example_inputs(q)) {
    const int at = rhosq::input_index(q, input.name);
    EXPECT_GE(at, 0) << q.name << ": " << input.name;
    if (at >= 0) row[std::size_t(at)] = input.value;
  }
  return row;
}

TEST(Questions, ExamplesReadAsWritten) {
  const std::vector<rhosq::ExampleInput> given = rhosq::example_inputs(question("interval"));
  ASSERT_EQ(given.size(), 4u);   // "rsq=0.25 n=100 predictors=4 conf=0.95"
  EXPECT_EQ(given[0].name, "rsq");
  EXPECT_EQ(given[0].value, 0.25);
  EXPECT_EQ(given[2].name, "predictors");
  EXPECT_EQ(given[2].value, 4);
  EXPECT_EQ(given[3].value, 0.95);
}

TEST(Questions, TheTableIsSound) {
  std::set<std::string_view> names;
  for (const Question& q : rhosq::questions()) {
    EXPECT_TRUE(names.insert(q.name).second) << q.name;
    for (std::string_view alias : q.aliases) EXPECT_TRUE(names.insert(alias).second) << alias;
    EXPECT_FALSE(q.title.empty());
    EXPECT_FALSE(q.help.empty());
    EXPECT_FALSE(q.results.empty());
    EXPECT_LE(q.inputs.size(), 8u);
    std::set<std::string_view> inputs;
    for (const rhosq::Input& input : q.inputs) {
      EXPECT_TRUE(inputs.insert(input.name).second) << q.name << ": " << input.name;
      EXPECT_FALSE(input.meaning.empty());
    }
    // Required inputs come before those with a fallback, so that a short
    // row leaves out only the latter.
    bool optional_seen = false;
    for (const rhosq::Input& input : q.inputs) {
      EXPECT_FALSE(optional_seen && !input.fallback) << q.name << ": " << input.name;
      optional_seen = optional_seen || input.fallback.has_value();
    }
    EXPECT_EQ(rhosq::find_question(q.name), &q);
    EXPECT_TRUE(rhosq::ask(q, example_row(q)).ok()) << q.name;
  }
  EXPECT_EQ(rhosq::find_question("n"), rhosq::find_question("sample_size"));
  EXPECT_EQ(rhosq::find_question("no such question"), nullptr);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Calls made while the program's statics are still being set up (from
// the initialiser of this one) answer as calls from main do: the
// library's constants and tables are there from the start.
const double kPowerAtStartUp = rhosq::power(100, 5, 0.1, 0.0, 0.05).value;
const double kPointAtStartUp = rhosq::quantile(0.95, 50, 3, 0.0).value;
const std::size_t kStatusesAtStartUp = rhosq::questions().front().statuses.size();

TEST(Questions, AnsweredWhileStaticsAreSetUp) {
  EXPECT_TRUE(same_bits(kPowerAtStartUp, rhosq::power(100, 5, 0.1, 0.0, 0.05).value));
  EXPECT_TRUE(same_bits(kPointAtStartUp, rhosq::quantile(0.95, 50, 3, 0.0).value));
  EXPECT_EQ(kStatusesAtStartUp, rhosq::questions().front().statuses.size());
  EXPECT_GT(kStatusesAtStartUp, 0u);
}

// Each question's answer is the library function's for its example, the
// inputs passed in the order of the function: the questions of rhosq.hpp,
// moments.hpp and precision.hpp.
TEST(Questions, AnswersAreTheLibraryFunctionsOwn) {
  for (const Question& q : rhosq::questions()) {
    const std::vector<double> row = example_row(q);
    const Answer a = rhosq::ask(q, row);
    auto at = [&](const char* name) { return row[std::size_t(rhosq::input_index(q, name))]; };
    const int n = rhosq::input_index(q, "n") >= 0 ? int(at("n")) : 0;
    const int k = int(at("predictors"));
    std::vector<double> direct;
    const std::string name(q.name);
    if (name == "interval") {
      const rhosq::Interval ci = rhosq::interval(at("rsq"), n, k, at("conf"));
      direct = {ci.lower.value, ci.upper.value, ci.bound.value, ci.p_level.value};
    } else if (name == "power") {
      direct = {rhosq::power(n, k, at("rho2"), at("rho2_null"), at("alpha")).value};
    } else if (name == "sample_size") {
      const rhosq::SampleSize s =
          rhosq::sample_size(k, at("rho2"), at("rho2_null"), at("alpha"), at("power"));
      direct = {double(s.n), s.power, double(s.n_below), s.power_below};
    } else if (name == "moments") {
      direct = {rhosq::mean(n, k, at("rho2")).value, rhosq::variance(n, k, at("rho2")).value};
    } else if (name == "expected_width") {
      direct = {rhosq::expected_width(n, k, at("rho2"), at("conf")).value};
    } else if (name == "width_cdf") {
      direct = {rhosq::width_cdf(at("omega"), n, k, at("rho2"), at("conf")).value};
    } else if (name == "precision_size" || name == "assurance_size") {
      const rhosq::PrecisionSize s =
          name == "precision_size"
              ? rhosq::precision_sample_size(k, at("rho2"), at("omega"), at("conf"))
              : rhosq::assurance_sample_size(k, at("rho2"), at("omega"), at("conf"),
                                             at("assurance"));
      direct = {double(s.n), s.value, double(s.n_below), s.value_below};
    } else if (name == "p_value") {
      direct = {rhosq::p_value(at("rsq"), n, k, at("rho2_null")).value};
    } else {
      using F = rhosq::Value (*)(double, int, int, double, const rhosq::Options&);
      const std::vector<std::pair<const char*, F>> at_point = {
          {"cdf", rhosq::cdf},       {"sf", rhosq::sf},       {"pdf", rhosq::pdf},
          {"logcdf", rhosq::logcdf}, {"logsf", rhosq::logsf}, {"logpdf", rhosq::logpdf},
          {"quantile", rhosq::quantile}, {"isf", rhosq::isf}};
      for (const auto& [function, f] : at_point) {
        if (name == function) direct = {f(row[0], n, k, at("rho2"), {}).value};
      }
    }
    // The questions of the other headers are checked through ask in their
    // own tests (estimates, the fixed-predictor model, the report).
    if (direct.empty()) continue;
    ASSERT_EQ(direct.size(), a.results.size()) << name;
    for (std::size_t i = 0; i < direct.size(); ++i) {
      EXPECT_TRUE(same_bits(a.results[i].value, direct[i]))
          << name << " " << q.results[i].name << ": " << a.results[i].value << " vs " << direct[i];
    }
  }
}

// With rho2 = 0, RSQUARE is a beta variable with shapes k/2 and
// (n - k - 1)/2: for n = 5, k = 2 uniform; n = 7, k = 2: I_r(1, 2) =
// 1 - (1 - r)^2; n = 7, k = 4: I_r(2, 1) = r^2.  A swap of n and k or a
// count of variables for predictors shows at once.  The points are held to
// the searches' relative tolerance.
TEST(Questions, ClosedFormsAtRhoZero) {
  struct Case {
    const char* question;
    double x;
    double n, k;
    double expected;
  };
  const Case cases[] = {
      {"cdf", 0.3, 5, 2, 0.3},
      {"sf", 0.3, 5, 2, 0.7},
      {"pdf", 0.3, 5, 2, 1.0},
      {"quantile", 0.3, 5, 2, 0.3},
      {"isf", 0.3, 5, 2, 0.7},
      {"logcdf", 0.3, 5, 2, std::log(0.3)},
      {"cdf", 0.3, 7, 2, 1 - 0.7 * 0.7},
      {"cdf", 0.3, 7, 4, 0.09},
      {"pdf", 0.3, 7, 4, 0.6},
      {"quantile", 0.09, 7, 4, 0.3},
      {"p_value", 0.3, 7, 4, 0.91},
  };
  for (const Case& c : cases) {
    const Answer a = rhosq::ask(question(c.question), {c.x, c.n, c.k, 0.0});
    ASSERT_TRUE(a.ok()) << c.question << ": " << a.message;
    EXPECT_NEAR(a.results[0].value, c.expected, 1e-13 * std::abs(c.expected))
        << c.question << " n = " << c.n << " k = " << c.k;
  }
  // The power of the test at the null value is its level.
  const Answer size = rhosq::ask(question("power"), {100, 5, 0.1, 0.1, 0.05});
  ASSERT_TRUE(size.ok()) << size.message;
  EXPECT_NEAR(size.results[0].value, 0.05, 1e-12);
}

TEST(Questions, FallbacksFillAShortRow) {
  const Question& power = question("power");
  const Answer short_row = rhosq::ask(power, {100, 5, 0.1});
  const Answer full_row = rhosq::ask(power, {100, 5, 0.1, 0.0, 0.05});
  ASSERT_TRUE(short_row.ok());
  EXPECT_TRUE(same_bits(short_row.results[0].value, full_row.results[0].value));
}

TEST(Questions, ComplaintsInTheUsersWords) {
  struct Case {
    const char* question;
    std::vector<double> inputs;
    Method method;
    const char* message;
  };
  const Case cases[] = {
      {"cdf", {0.3, 10, 0, 0.1}, Method::exact,
       "predictors = 0: must be a whole number from 1 to 1000"},
      {"cdf", {0.3, 10, 2.5, 0.1}, Method::exact,
       "predictors = 2.5: must be a whole number from 1 to 1000"},
      {"cdf", {0.3, 5, 4, 0.1}, Method::exact,
       "n = 5: must be a whole number from 6 to 10000000 (at least predictors + 2)"},
      {"cdf", {0.3, 2e7, 4, 0.1}, Method::batch, nullptr},
      {"cdf", {0.3, 2e7, 4, 0.1}, Method::exact,
       "n = 20000000: must be a whole number from 6 to 10000000 (at least predictors + 2)"},
      {"cdf", {0.3, 10, 4, 1}, Method::exact, "rho2 = 1: must be at least 0 and below 1"},
      {"cdf", {std::nan(""), 10, 4, 0.1}, Method::exact, "rsq = nan: must be a number"},
      {"interval", {1.3, 10, 4}, Method::exact, "rsq = 1.3: must be between 0 and 1"},
      {"quantile", {0, 10, 4, 0.1}, Method::exact,
       "p = 0: must be above 0 and below 1"},
      {"power", {10, 4}, Method::exact, "rho2 is required"},
      {"pdf", {0.3, 10, 4, 0.1}, Method::batch, "pdf is computed by the exact method only"},
  };
  for (const Case& c : cases) {
    const Question& q = question(c.question);
    const auto complaint = rhosq::check(q, c.inputs, c.method);
    if (c.message == nullptr) {
      EXPECT_FALSE(complaint) << complaint->message(q);
      continue;
    }
    ASSERT_TRUE(complaint) << c.message;
    EXPECT_EQ(complaint->message(q), c.message);
    rhosq::Options options;
    options.method = c.method;
    const Answer a = rhosq::ask(q, c.inputs, options);
    EXPECT_EQ(a.status, Status::invalid_argument);
    EXPECT_EQ(a.message, c.message);
    for (const rhosq::Value& v : a.results) EXPECT_TRUE(std::isnan(v.value));
  }
}

TEST(Questions, SeveralResultsNameTheRefinedOnes) {
  // The batch method's search of this upper end stops short (see
  // refine_test.cpp): the refining search finds it.
  rhosq::Options batch;
  batch.method = Method::batch;
  const Answer a = rhosq::ask(question("interval"), {0.999, 30, 1, 0.99}, batch);
  ASSERT_TRUE(a.ok()) << a.message;
  EXPECT_TRUE(a.results[1].refined);
  EXPECT_NE(a.message.find("upper: refined"), std::string::npos) << a.message;
}

TEST(Questions, SeveralResultsNameTheirStatuses) {
  // A perfect fit has no end below 1; its p-value is 0.
  const Answer a = rhosq::ask(question("interval"), {1.0, 100, 4, 0.95});
  EXPECT_EQ(a.status, Status::range_edge);
  EXPECT_EQ(a.message.rfind("lower, upper, bound: range edge", 0), 0u) << a.message;
  EXPECT_TRUE(a.results[3].ok());
}

TEST(Questions, NumberTexts) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {0.1, 0, "0.1"},        {1e-300, 0, "1e-300"}, {150000, 0, "150000"},
      {3e9, 0, "3000000000"}, {1e-5, 0, "1e-05"},    {0.00012, 0, "0.00012"},
      {1e15, 0, "1e+15"},     {-0.25, 0, "-0.25"},   {123.456, 0, "123.456"},
      {0.0, 0, "0"},          {-0.0, 0, "-0"},
      {0.08831171, 4, "0.08831"}, {2.5e-7, 3, "2.5e-07"}, {std::nan(""), 0, "nan"},
      {-INFINITY, 0, "-inf"}, {1.0 / 3, 17, "0.33333333333333331"},
  };
  for (const Case& c : cases) EXPECT_EQ(rhosq::number_text(c.value, c.digits), c.text);
}

}  // namespace

namespace {

// The distribution object answers as the functions do: with n = 7, k = 4
// and RHO2 = 0, RSQUARE has the distribution function r^2.
TEST(RSquare, HoldsOneDistribution) {
  const rhosq::RSquare d(7, 4, 0.0);
  EXPECT_EQ(d.n(), 7);
  EXPECT_EQ(d.predictors(), 4);
  EXPECT_NEAR(d.cdf(0.3).value, 0.09, 1e-16);
  EXPECT_NEAR(d.sf(0.3).value, 0.91, 1e-15);
  EXPECT_NEAR(d.pdf(0.3).value, 0.6, 1e-15);
  EXPECT_NEAR(d.logcdf(0.3).value, std::log(0.09), 1e-15);
  EXPECT_NEAR(d.logsf(0.3).value, std::log(0.91), 1e-15);
  EXPECT_NEAR(d.logpdf(0.3).value, std::log(0.6), 1e-15);
  EXPECT_NEAR(d.quantile(0.09).value, 0.3, 1e-13);
  EXPECT_NEAR(d.isf(0.91).value, 0.3, 1e-13);
  const rhosq::RSquare batch(7, 4, 0.0, rhosq::Options{Method::batch, {}});
  EXPECT_EQ(batch.pdf(0.3).status, Status::invalid_argument);
}

}  // namespace
