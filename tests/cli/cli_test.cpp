// The command-line tool end to end: its answers are the library's, bit for
// bit; its grids are complete and in order; its errors end the run with
// exit status 2, one line on standard error and nothing on standard output.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <rhosq/questions.hpp>
#include <rhosq/rhosq.hpp>

#include "run_rhosq.h"

namespace {

using cli_test::run;
using Json = nlohmann::ordered_json;
using Args = std::vector<std::string>;

// The rows of a run in JSON, checked to have ended well.
Json rows_of(Args args, const std::string& input = "") {
  args.insert(args.end(), {"--format", "json"});
  const cli_test::Run result = run(args, input);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return Json::parse(result.out);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string words(const rhosq::Value& value) {
  return std::string(rhosq::status_name(value.status)) + (value.refined ? " (refined)" : "");
}

// A value of the library in a row: the same bits when valid, null when not.
void expect_value(const Json& row, const char* column, const rhosq::Value& expected) {
  SCOPED_TRACE(row.dump() + " " + column);
  if (expected.ok()) {
    ASSERT_TRUE(row[column].is_number());
    EXPECT_TRUE(same_bits(row[column].get<double>(), expected.value))
        << row[column].get<double>() << " " << expected.value;
  } else {
    EXPECT_TRUE(row[column].is_null());
  }
}

int n_of(const Json& row) { return row["n"].get<int>(); }
int nvar_of(const Json& row) { return row["nvar"].get<int>(); }
double real(const Json& row, const char* column) { return row[column].get<double>(); }

// The five everyday questions, against their independently known values
// (five decimals) and against the library's bits.
struct Everyday {
  Args args;
  const char* column;
  double known;
  std::function<double()> library;
};

TEST(Cli, AnswersTheFiveEverydayQuestions) {
  const Everyday cases[] = {
      {{"interval", "--n", "100", "--predictors", "4", "--rsq", "0.25"}, "lower", 0.08831,
       [] { return rhosq::interval(0.25, 100, 4, 0.95).lower.value; }},
      {{"interval", "--n", "100", "--predictors", "4", "--rsq", "0.25"}, "upper", 0.37921,
       [] { return rhosq::interval(0.25, 100, 4, 0.95).upper.value; }},
      {{"power", "--n", "80", "-k", "3", "--rho2", "0.15"}, "power", 0.86652,
       [] { return rhosq::power(80, 3, 0.15, 0.0, 0.05).value; }},
      {{"n", "-k", "5", "--rho2", "0.13", "--power", "0.8"}, "n", 95,
       [] { return double(rhosq::sample_size(5, 0.13, 0.0, 0.05, 0.8).n); }},
      {{"quantile", "--n", "30", "-k", "4", "--rho2", "0", "--p", "0.95"}, "quantile", 0.30623,
       [] { return rhosq::quantile(0.95, 30, 4, 0).value; }},
      {{"cdf", "--n", "40", "-k", "3", "--rho2", "0.2", "--rsq", "0.4"}, "cdf", 0.89286,
       [] { return rhosq::cdf(0.4, 40, 3, 0.2).value; }},
  };
  for (const Everyday& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.column);
    const Json rows = rows_of(c.args);
    ASSERT_EQ(rows.size(), 1u);
    const double value = real(rows[0], c.column);
    EXPECT_NEAR(value, c.known, 5e-6);
    EXPECT_TRUE(same_bits(value, c.library()));
    EXPECT_EQ(rows[0]["status"], "ok");
  }
}

// Every subcommand over a grid (with each method, named each way the
// command line takes it): each row's answer is the library's for the row's
// echoed inputs.
struct Library {
  Args args;
  std::function<void(const Json& row, const rhosq::Options& options)> check;
};

TEST(Cli, EverySubcommandGivesTheLibrarysBits) {
  const Library cases[] = {
      {{"interval", "--n", "30,100", "-k", "1,4", "--rsq", "0,0.25,1", "--conf", "0.9,0.95"},
       [](const Json& row, const rhosq::Options& options) {
         const rhosq::Interval ci =
             rhosq::interval(real(row, "rsq"), n_of(row), (nvar_of(row)) - 1, real(row, "conf"), options);
         expect_value(row, "lower", ci.lower);
         expect_value(row, "upper", ci.upper);
         expect_value(row, "bound", ci.bound);
         expect_value(row, "p_value", ci.p_level);
         const bool ok = ci.lower.ok() && ci.upper.ok() && ci.bound.ok() && ci.p_level.ok();
         EXPECT_EQ(row["status"].get<std::string>().starts_with("ok"), ok);
       }},
      {{"power", "--n", "20,80", "-k", "3", "--rho2", "0,0.15", "--rho2-null", "0,0.05", "--alpha",
        "0.01,0.05"},
       [](const Json& row, const rhosq::Options& options) {
         const rhosq::Value power =
             real(row, "rho2_null") == 0
                 ? rhosq::power(n_of(row), (nvar_of(row)) - 1, real(row, "rho2"), 0.0, real(row, "alpha"),
                                options)
                 : rhosq::power(n_of(row), (nvar_of(row)) - 1, real(row, "rho2"),
                                real(row, "rho2_null"), real(row, "alpha"), options);
         expect_value(row, "power", power);
         EXPECT_EQ(row["status"], words(power));
       }},
      {{"n", "--nvar", "2,6", "--rho2", "0.13,0.3", "--power", "0.8,0.9"},
       [](const Json& row, const rhosq::Options& options) {
         const rhosq::SampleSize size = rhosq::sample_size(
             (nvar_of(row)) - 1, real(row, "rho2"), 0.0, real(row, "alpha"), real(row, "power"), options);
         ASSERT_TRUE(size.ok());
         EXPECT_EQ(n_of(row), size.n);
         EXPECT_EQ(row["n_below"].get<int>(), size.n_below);
         EXPECT_TRUE(same_bits(real(row, "power_at_n"), size.power));
         EXPECT_TRUE(same_bits(real(row, "power_below"), size.power_below));
         EXPECT_EQ(row["predictors"].get<int>(), nvar_of(row) - 1);
       }},
      {{"quantile", "--n", "30", "-k", "4", "--rho2", "0,0.3", "--p", "0.05,0.95"},
       [](const Json& row, const rhosq::Options& options) {
         const rhosq::Value q =
             rhosq::quantile(real(row, "p"), n_of(row), (nvar_of(row)) - 1, real(row, "rho2"), options);
         expect_value(row, "quantile", q);
         EXPECT_EQ(row["status"], words(q));
       }},
      {{"cdf", "--n", "40", "-k", "3", "--rho2", "0,0.2", "--rsq", "-0.1,0.4,1.2"},
       [](const Json& row, const rhosq::Options& options) {
         const rhosq::Value f =
             rhosq::cdf(real(row, "rsq"), n_of(row), (nvar_of(row)) - 1, real(row, "rho2"), options);
         expect_value(row, "cdf", f);
         EXPECT_EQ(row["status"], words(f));
       }},
      {{"pvalue", "--n", "100", "-k", "4", "--rsq", "0,0.25,1"},
       [](const Json& row, const rhosq::Options& options) {
         const rhosq::Value p =
             rhosq::p_value(real(row, "rsq"), n_of(row), (nvar_of(row)) - 1, 0.0, options);
         expect_value(row, "p_value", p);
         EXPECT_EQ(row["status"], words(p));
       }},
  };
  const std::pair<Args, rhosq::Method> methods[] = {
      {{}, rhosq::Method::exact},
      {{"--exact"}, rhosq::Method::exact},
      {{"--method", "batch"}, rhosq::Method::batch},
      {{"--method", "fast"}, rhosq::Method::fast},
      {{"--fast"}, rhosq::Method::fast},
  };
  for (const Library& c : cases) {
    for (const auto& [named, method] : methods) {
      Args args = c.args;
      args.insert(args.end(), named.begin(), named.end());
      SCOPED_TRACE(args[0] + " " + (named.empty() ? "" : named.back()));
      const Json rows = rows_of(args);
      ASSERT_FALSE(rows.empty());
      for (const Json& row : rows) c.check(row, rhosq::Options{method, {}});
    }
  }
}

// The rows of a grid: every combination once, the option given first
// varying slowest.
TEST(Cli, GridsHaveEveryCombinationInTheOrderOfTheOptions) {
  const Json rows = rows_of({"power", "--rho2", "0.1,0.2", "--n", "20:60:20", "-k", "2,3"});
  std::vector<std::tuple<double, int, int>> expected, got;
  for (double rho2 : {0.1, 0.2}) {
    for (int n : {20, 40, 60}) {
      for (int k : {2, 3}) expected.emplace_back(rho2, n, k);
    }
  }
  for (const Json& row : rows) {
    got.emplace_back(real(row, "rho2"), n_of(row), row["predictors"].get<int>());
    EXPECT_EQ(nvar_of(row), row["predictors"].get<int>() + 1);
  }
  EXPECT_EQ(got, expected);

  // Another order of the same options turns the loops around.
  const Json turned = rows_of({"power", "-k", "2,3", "--n", "20:60:20", "--rho2", "0.1,0.2"});
  ASSERT_EQ(turned.size(), 12u);
  EXPECT_EQ(turned[1]["rho2"], 0.2);
  EXPECT_EQ(turned[1]["n"], 20);
  EXPECT_EQ(turned[6]["predictors"], 3);
}

struct Values {
  std::string text;
  std::vector<double> expected;
};

TEST(Cli, ListsAndRangesGiveTheirValues) {
  const Values cases[] = {
      {"0:0.3:0.1", {0, 0.1, 0.2, 0.3}},          // decimal steps: 0.3, not 0.30000000000000004
      {"0.1:0.5:0.2", {0.1, 0.3, 0.5}},
      {"0.9:0.5:-0.2", {0.9, 0.7, 0.5}},         // descending
      {"0.25:0.25:0.1", {0.25}},
      {"0.5:0.8:0.2", {0.5, 0.7}},               // the end need not be reached exactly
      {"0.1,0.2:0.4:0.1,0.05", {0.1, 0.2, 0.3, 0.4, 0.05}},
      {"1e-3,5E-1", {0.001, 0.5}},
  };
  for (const Values& c : cases) {
    SCOPED_TRACE(c.text);
    const Json rows = rows_of({"cdf", "--n", "40", "-k", "3", "--rsq", "0.5", "--rho2", c.text});
    std::vector<double> got;
    for (const Json& row : rows) got.push_back(real(row, "rho2"));
    EXPECT_EQ(got, c.expected);
  }
  const Json ns = rows_of({"pvalue", "--n", "300:20:-140,7,8:10", "--nvar", "3", "--rsq", "0.5"});
  std::vector<int> got;
  for (const Json& row : ns) got.push_back(n_of(row));
  EXPECT_EQ(got, (std::vector<int>{300, 160, 20, 7, 8, 9, 10}));
}

TEST(Cli, RowsOnManyThreadsAreTheBytesOfOne) {
  const Args grid = {"interval", "--n", "20:60", "-k", "1:3", "--rsq", "0.1,0.3", "--format", "csv"};
  Args one = grid, many = grid;
  one.insert(one.end(), {"--threads", "1"});
  many.insert(many.end(), {"--threads", "7"});
  const cli_test::Run a = run(one), b = run(many), all = run(grid);
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 1 + 41 * 3 * 2);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.out, all.out);
}

TEST(Cli, NoProgressBarWhenStandardErrorIsNotATerminal) {
  // Long enough for the bar to show on a terminal (it waits half a second).
  const cli_test::Run result =
      run({"interval", "--n", "20:519", "-k", "1:4", "--rsq", "0.05:0.25:0.05", "-j", "2", "-f",
           "csv"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 10001);
}

// --digits rounds the results, never the echoed inputs.
TEST(Cli, DigitsRoundTheResultsOnly) {
  const double p = rhosq::p_value(0.123456789, 100, 4).value;
  char rounded[32];
  std::snprintf(rounded, sizeof rounded, "%.3g", p);
  const cli_test::Run csv =
      run({"pvalue", "--n", "100", "-k", "4", "--rsq", "0.123456789", "--digits", "3", "-f", "csv"});
  EXPECT_EQ(csv.out, "n,predictors,nvar,rsq,rho2_null,p_value,status,message\n100,4,5,0.123456789,0," +
                         std::string(rounded) + ",ok,\n");
  const Json rows = rows_of({"pvalue", "--n", "100", "-k", "4", "--rsq", "0.123456789", "--digits", "3"});
  EXPECT_EQ(rows[0]["p_value"], std::strtod(rounded, nullptr));
  EXPECT_EQ(rows[0]["rsq"], 0.123456789);
}

TEST(Cli, ProgressBarOnATerminal) {
  // On one thread, long enough for the bar (it waits half a second).
  const cli_test::Run result =
      run({"interval", "--n", "20:519", "-k", "1:4", "--rsq", "0.05:0.25:0.05", "-j", "1", "-f",
           "csv"},
          "", {.terminal = true});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("/10000 rows, "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(" left"), std::string::npos);
  EXPECT_TRUE(result.err.ends_with("\r\033[K")) << result.err;   // the bar is wiped at the end
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 10001);
}

// A result that is not valid is no number in any format.
TEST(Cli, ResultsNotValidAreNoNumbers) {
  const Args perfect = {"interval", "--n", "10", "-k", "2", "--rsq", "1"};
  const Json rows = rows_of(perfect);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]["upper"].is_null());
  EXPECT_TRUE(rows[0]["bound"].is_null());
  EXPECT_EQ(rows[0]["status"], "range edge");
  EXPECT_NE(rows[0]["message"].get<std::string>().find("upper"), std::string::npos);

  Args table = perfect;
  const cli_test::Run shown = run(table);
  ASSERT_EQ(shown.status, 0);
  const std::string line = shown.out.substr(shown.out.find('\n') + 1);
  EXPECT_EQ(line.find("nan"), std::string::npos);
  EXPECT_NE(line.find(" -  "), std::string::npos);
  EXPECT_NE(line.find("range edge"), std::string::npos);

  // n = nvar + 1 = 7 is the first size tried: there is no size below it,
  // though the status is ok.
  const Args first = {"n", "-k", "5", "--rho2", "0.999999"};
  const Json sizes = rows_of(first);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0]["n"], 7);
  EXPECT_EQ(sizes[0]["status"], "ok");
  EXPECT_TRUE(sizes[0]["n_below"].is_null());
  EXPECT_TRUE(sizes[0]["power_below"].is_null());
  const std::pair<const char*, const char*> empty_forms[] = {{"csv", ",,ok,\n"}, {"tsv", "\t\tok\t\n"},
                                                             {"table", "      -  -            ok\n"}};
  for (const auto& [format, ending] : empty_forms) {
    Args args = first;
    args.insert(args.end(), {"--format", format});
    const cli_test::Run result = run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.ends_with(ending)) << result.out;
    EXPECT_EQ(result.out.find("nan"), std::string::npos) << result.out;
  }
}

// Every error: exit status 2, one line naming the option, the value and
// what is allowed, and nothing on standard output.
struct Failure {
  Args args;
  std::string line;
};

TEST(Cli, ErrorsNameTheOptionTheValueAndTheDomain) {
  const Failure cases[] = {
      {{"interval", "--n", "100", "-k", "4", "--rsq", "1.3"},
       "--rsq 1.3: must be between 0 and 1"},
      {{"interval", "--n", "100", "-k", "4", "--rsq", "0.2,-0.1"},
       "--rsq -0.1: must be between 0 and 1"},
      {{"pvalue", "--n", "100", "-k", "4", "--rsq", "nan"},
       "--rsq nan: must be a number, a list (0.1,0.2) or a range (from:to:step)"},
      {{"cdf", "--n", "4000", "-k", "1001", "--rho2", "0.2", "--rsq", "0.1"},
       "--predictors 1001: must be a whole number from 1 to 1000"},
      {{"power", "--n", "80", "-k", "3", "--rho2", "1"}, "--rho2 1: must be at least 0 and below 1"},
      {{"power", "--n", "80", "-k", "3", "--rho2", "0.2", "--rho2-null", "-0.1"},
       "--rho2-null -0.1: must be at least 0 and below 1"},
      {{"interval", "--n", "100", "-k", "4", "--rsq", "0.2", "--conf", "1"},
       "--conf 1: must be above 0 and below 1"},
      {{"power", "--n", "80", "-k", "3", "--rho2", "0.2", "--alpha", "0"},
       "--alpha 0: must be above 0 and below 1"},
      {{"n", "-k", "3", "--rho2", "0.2", "--power", "1.5"},
       "--power 1.5: must be above 0 and below 1"},
      {{"quantile", "--n", "30", "-k", "4", "--rho2", "0", "--p", "0"},
       "--p 0: must be above 0 and below 1"},
      {{"pvalue", "--n", "5", "-k", "4", "--rsq", "0.2"},
       "--n 5: must be a whole number from 6 to 10000000 (at least predictors + 2)"},
      {{"pvalue", "--n", "10,20", "-k", "2:12", "--rsq", "0.2"},
       "--n 10: must be a whole number from 14 to 10000000 (at least predictors + 2)"},
      {{"pvalue", "--n", "30.5", "-k", "4", "--rsq", "0.2"},
       "--n 30.5: must be a whole number from 6 to 10000000 (at least predictors + 2)"},
      {{"pvalue", "--n", "3000000000", "-k", "4", "--rsq", "0.2"},
       "--n 3000000000: must be a whole number from 6 to 10000000 (at least predictors + 2)"},
      {{"pvalue", "--n", "30", "-k", "0", "--rsq", "0.2"},
       "--predictors 0: must be a whole number from 1 to 1000"},
      {{"pvalue", "--n", "30", "--nvar", "1.5", "--rsq", "0.2"},
       "--nvar 1.5: must be a whole number from 2 to 1001"},
      {{"pvalue", "--n", "30", "-k", "2", "--nvar", "3", "--rsq", "0.2"},
       "--predictors and --nvar: give one of them, not both"},
      {{"pvalue", "--n", "30", "--rsq", "0.2"}, "--predictors or --nvar: required"},
      {{"pvalue", "-k", "3", "--rsq", "0.2"}, "--n: required"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--exact", "--fast"},
       "--exact and --fast: give one of them, not both"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--fast", "--method", "batch"},
       "--method and --fast: give one of them, not both"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--method", "slow"},
       "--method slow: must be exact, batch or fast"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--format", "xml"},
       "--format xml: must be table, csv, tsv or json"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--output", ""},
       "--output: must name a file, or - for standard output"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--digits", "0"},
       "--digits 0: must be a whole number from 1 to 17"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--digits", "six"},
       "--digits six: must be a number"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--threads", "0"},
       "--threads 0: must be a whole number from 1 to 1024"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0,25"}, "--rsq 25: must be between 0 and 1"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.1:0.5:0"},
       "--rsq 0.1:0.5:0: the step of a range must not be 0"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.5:0.1:0.1"},
       "--rsq 0.5:0.1:0.1: the step of a range must lead from its start to its end"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.1:0.5:"},
       "--rsq 0.1:0.5:: must be a number, a list (0.1,0.2) or a range (from:to:step)"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.1,,0.2"},
       "--rsq 0.1,,0.2: must be a number, a list (0.1,0.2) or a range (from:to:step)"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "1:2:3:4"},
       "--rsq 1:2:3:4: must be a number, a list (0.1,0.2) or a range (from:to:step)"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0:1:1e-8"},
       "--rsq 0:1:1e-8: 100000001 rows: at most 10000000 are allowed"},
      {{"pvalue", "--n", "200:100199", "-k", "1:101", "--rsq", "0.5"},
       "the grid: 10100000 rows: at most 10000000 are allowed"},
      // What the user typed is echoed to 64 characters, bytes that are not
      // text as \xHH; CLI11's sentences to 160.
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", std::string(100, 'x')},
       "--rsq " + std::string(64, 'x') + "...: must be a number, a list (0.1,0.2) or a range (from:to:step)"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--method", "sl\x01\xffow\xc3\xa9"},
       "--method sl\\x01\\xffow\xc3\xa9: must be exact, batch or fast"},
      {{"pvalue", "--n", "30", "-k", "2", "--rsq", "0.2", "--digits", std::string(3000, '9')},
       "--digits " + std::string(64, '9') + "...: must be a whole number from 1 to 17"},
      {{"batch", std::string(100, 'd') + "\n"}, "batch " + std::string(64, 'd') + "...: cannot be read"},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.line);
    const cli_test::Run result = run(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("rhosq: ") + c.line + "\n");
  }
}

// A question's subcommand: its name in the library with - for _.
std::string subcommand_of(const rhosq::Question& q) {
  std::string name(q.name);
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

// The questions a batch row may name, as its message lists them.
std::string question_list() {
  std::string list;
  for (const rhosq::Question& q : rhosq::questions()) {
    list += (list.empty() ? "" : ", ") + subcommand_of(q);
    for (std::string_view alias : q.aliases) list += " (or " + std::string(alias) + ")";
  }
  return list;
}

// A command line the parser does not understand: exit status 2, nothing on
// standard output, the error with the nearest known names, then the usage.
std::string usage_of(const std::string& sub) {
  if (sub.empty()) {
    std::string subcommands;
    for (const rhosq::Question& q : rhosq::questions()) subcommands += subcommand_of(q) + ", ";
    return "Usage: rhosq [OPTIONS] SUBCOMMAND\nSubcommands: " + subcommands +
           "batch, questions\nTry 'rhosq --help' for more information.\n";
  }
  return "Usage: rhosq " + sub + " [OPTIONS]" + (sub == "batch" ? " [FILE]" : "") +
         "\nTry 'rhosq " + sub + " --help' for more information.\n";
}

TEST(Cli, UnknownNamesGetTheNearestKnownOneAndTheUsage) {
  const Failure cases[] = {
      {{"powr", "--n", "80"}, "unknown subcommand \"powr\"; did you mean \"power\"?\n" + usage_of("")},
      {{"Interval"}, "unknown subcommand \"Interval\"; did you mean \"interval\"?\n" + usage_of("")},
      {{"cube"}, "unknown subcommand \"cube\"\n" + usage_of("")},
      {{}, "a subcommand is required\n" + usage_of("")},
      {{"-x"}, "unknown option \"-x\"\n" + usage_of("")},
      {{"--rsq", "0.2", "pvalue"},
       "unknown option \"--rsq\"; the options of a subcommand follow it\n" + usage_of("p-value")},
      // a transposition, a letter's case, a value after "=", a missing letter
      {{"interval", "--rqs", "0.2"}, "unknown option \"--rqs\"; did you mean \"--rsq\"?\n" + usage_of("interval")},
      {{"interval", "--n=100", "--RSQ=0.2"},
       "unknown option \"--RSQ\"; did you mean \"--rsq\"?\n" + usage_of("interval")},
      {{"interval", "-K", "4"}, "unknown option \"-K\"; did you mean \"-k\"?\n" + usage_of("interval")},
      {{"power", "--rho2nul", "0.1"},
       "unknown option \"--rho2nul\"; did you mean \"--rho2-null\"?\n" + usage_of("power")},
      // far from every name but the start of one
      {{"interval", "--pred", "4"}, "unknown option \"--pred\"; did you mean \"--predictors\"?\n" + usage_of("interval")},
      // a one-letter name near no other
      {{"cdf", "-x"}, "unknown option \"-x\"\n" + usage_of("cdf")},
      {{"interval", "--n", "100", "-k", "4", "--rsq", "0.2", "0.3"},
       "unexpected argument \"0.3\"\n" + usage_of("interval")},
      {{"interval", "power"}, "unexpected argument \"power\"\n" + usage_of("interval")},
      {{"batch", "a.csv", "b.csv"}, "unexpected argument \"b.csv\"\n" + usage_of("batch")},
      {{"pvalue", "--" + std::string(3000, 'x')},
       "unknown option \"--" + std::string(62, 'x') + "...\"\n" + usage_of("p-value")},
      // CLI11's own sentence where no name is unknown
      {{"pvalue", "--n", "1", "--n", "2"}, "--n: At Most 1 required but received 2\n" + usage_of("p-value")},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.line);
    const cli_test::Run result = run(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rhosq: " + c.line);
  }
}

// Format and method names in any case are the names in small letters.
TEST(Cli, FormatAndMethodNamesInAnyCase) {
  const Args power = {"power", "--n", "80", "-k", "3", "--rho2", "0.15"};
  const std::pair<Args, Args> same[] = {
      {{"--format", "CSV"}, {"--format", "csv"}},
      {{"-f", "Json"}, {"-f", "json"}},
      {{"-f", "TSV"}, {"-f", "tsv"}},
      {{"--method", "FAST"}, {"--fast"}},
      {{"--method", "Batch"}, {"--method", "batch"}},
      {{"--method", "eXact"}, {}},
  };
  for (const auto& [given, meant] : same) {
    SCOPED_TRACE(given[1]);
    Args a = power, b = power;
    a.insert(a.end(), given.begin(), given.end());
    b.insert(b.end(), meant.begin(), meant.end());
    const cli_test::Run run_a = run(a), run_b = run(b);
    EXPECT_EQ(run_a.status, 0);
    EXPECT_EQ(run_a.err, "");
    EXPECT_EQ(run_a.out, run_b.out);
  }
  // The method named took effect: the approximation is not the exact power.
  Args fast = power, exact = power;
  fast.insert(fast.end(), {"--method", "FAST"});
  EXPECT_NE(run(fast).out, run(exact).out);
}

// --output FILE: the rows go to FILE, which is replaced only by a run that
// wrote every row; no other file is left behind.
TEST(Cli, OutputFileIsReplacedOnlyWhenWhole) {
  const Args question = {"pvalue", "--n", "100", "-k", "4", "--rsq", "0.25,0.3", "-f", "csv"};
  const cli_test::Run plain = run(question);
  ASSERT_EQ(plain.status, 0);
  auto with = [&](Args more) {
    Args args = question;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  using Files = std::map<std::string, std::string>;
  for (const Args& output : {Args{"-o", "out.csv"}, Args{"--output=out.csv"}}) {
    const cli_test::Run written = run(with(output), "", {.files = {{"out.csv", "old"}}});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(written.files, (Files{{"out.csv", plain.out}}));
  }
  const cli_test::Run dash = run(with({"-o", "-"}));
  EXPECT_EQ(dash.out, plain.out);
  EXPECT_TRUE(dash.files.empty());

  // A batch may replace the file it reads.
  const std::string requests = "question,n,predictors,rsq\npvalue,100,4,0.25\n";
  const cli_test::Run answers = run({"batch", "-f", "csv"}, requests);
  const cli_test::Run in_place =
      run({"batch", "req.csv", "-f", "csv", "-o", "req.csv"}, "", {.files = {{"req.csv", requests}}});
  EXPECT_EQ(in_place.status, 0);
  EXPECT_EQ(in_place.files, (Files{{"req.csv", answers.out}}));

  // A run that fails leaves the file as it was; one that cannot write it
  // says why with exit status 1.
  const Failure failures[] = {
      {with({"-o", "out.csv", "--digits", "0"}), "--digits 0: must be a whole number from 1 to 17\n"},
      {with({"-o", "no-such-directory/out.csv"}),
       "no-such-directory/out.csv: cannot be written (No such file or directory)\n"},
      {with({"-o", "."}), ".: cannot be written (Is a directory)\n"},
      {with({"-o", "/dev/full"}), "/dev/full: cannot be written (No space left on device)\n"},
  };
  for (const Failure& c : failures) {
    SCOPED_TRACE(c.line);
    const cli_test::Run failed = run(c.args, "", {.files = {{"out.csv", "old"}}});
    EXPECT_EQ(failed.status, c.line.starts_with("--digits") ? 2 : 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "rhosq: " + c.line);
    EXPECT_EQ(failed.files, (Files{{"out.csv", "old"}}));
  }

  // Ctrl-C, and a signal that ends the process, as the rows are written.
  const Args long_grid = {"pvalue", "--n", "100", "-k", "4", "--rsq", "0:0.9999999:0.0000001",
                          "-j", "2", "-f", "csv", "-o", "out.csv"};
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const cli_test::Run cut =
        run(long_grid, "", {.interrupt_after = 1, .signal = signal, .files = {{"out.csv", "old"}}});
    EXPECT_EQ(cut.signal, signal);
    EXPECT_EQ(cut.out, "");
    std::vector<std::string> left;
    for (const auto& file : cut.files) left.push_back(file.first);
    EXPECT_EQ(left, std::vector<std::string>{"out.csv"});   // no temporary file
    EXPECT_EQ(cut.files.at("out.csv"), "old");
  }
}

// --quiet: no progress bar, even on a terminal.
TEST(Cli, QuietShowsNoProgressBar) {
  const cli_test::Run result =
      run({"interval", "--n", "20:519", "-k", "1:4", "--rsq", "0.05:0.25:0.05", "-j", "1", "-f",
           "csv", "-q"},
          "", {.terminal = true});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 10001);
}

TEST(Cli, BatchAnswersEveryRowAndMarksTheBadOnes) {
  const std::string requests =
      "question,n,predictors,nvar,rsq,rho2,p\n"
      "interval,100,4,,0.25,,\n"
      "# a comment line, and an empty line\n"
      "\n"
      "power,80,3,,,0.15,\n"
      "n,,,6,,0.13,\n"
      "cube,30,4,,0.2,,\n"
      "pvalue,100,4,,1.3,,\n"
      "pvalue,,4,,0.25,,\n"
      "cdf,40,3,,abc,0.2,\n"
      "cdf,40,3\n"
      "pvalue,100,4,5,0.25,,\n"
      "quantile,5,4,,,0,0.95\n"
      "\"quantile\",30,4,,,0,0.95\n"
      "caf\xe9,30,4,,0.2,,\n"
      ",30,4,,0.2,,\n"
      "Pvalue,100,4,,0.25,,\n";
  const Json rows = rows_of({"batch", "-"}, requests);
  ASSERT_EQ(rows.size(), 14u);
  struct Expected {
    int line;
    const char* status;
    std::string message;
  };
  const Expected expected[] = {
      {2, "ok", ""},
      {5, "ok", ""},
      {6, "ok", ""},
      {7, "invalid argument", "question cube: must be " + question_list()},
      {8, "invalid argument", "rsq 1.3: must be between 0 and 1"},
      {9, "invalid argument", "n: required"},
      {10, "invalid argument", "rsq abc: must be a number"},
      {11, "invalid argument", "3 fields where the header has 7"},
      {12, "invalid argument", "predictors and nvar: give one of them, not both"},
      {13, "invalid argument",
       "n 5: must be a whole number from 6 to 10000000 (at least predictors + 2)"},
      {14, "ok", ""},
      // A byte that is not UTF-8 is echoed as \xHH.
      {15, "invalid argument", "question caf\\xe9: must be " + question_list()},
      {16, "invalid argument", "question: required"},
      {17, "invalid argument",
       "question Pvalue: must be " + question_list() + "; did you mean \"pvalue\"?"},
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(rows[r].dump());
    EXPECT_EQ(rows[r]["line"], expected[r].line);
    EXPECT_EQ(rows[r]["status"], expected[r].status);
    EXPECT_EQ(rows[r]["message"], expected[r].message);
  }
  const rhosq::Interval ci = rhosq::interval(0.25, 100, 4, 0.95);
  expect_value(rows[0], "lower", ci.lower);
  expect_value(rows[0], "p_value", ci.p_level);
  EXPECT_EQ(rows[0]["conf"], 0.95);                    // the default, echoed
  EXPECT_TRUE(rows[0]["rho2"].is_null());              // not used
  expect_value(rows[1], "power", rhosq::power(80, 3, 0.15, 0.0, 0.05));
  const rhosq::SampleSize size = rhosq::sample_size(5, 0.13, 0.0, 0.05, 0.8);
  EXPECT_EQ(rows[2]["n"], size.n);
  EXPECT_EQ(rows[2]["predictors"], 5);
  EXPECT_EQ(rows[2]["power"], 0.8);
  EXPECT_TRUE(rows[4]["p_value"].is_null());
  EXPECT_EQ(rows[6]["rsq"], "abc");                    // a bad field echoed as written
  expect_value(rows[10], "quantile", rhosq::quantile(0.95, 30, 4, 0));
}

// A line that cannot be split or is too long is refused on its own row,
// and the next lines read normally; echoes are cut and escaped.
TEST(Cli, BatchRefusesABadLineOnItsOwnRow) {
  const std::string request = "pvalue,100,4,0.25";
  const std::string fills(65'536 - request.size(), ' ');   // to the longest line
  struct Line {
    std::string text;
    std::string message;   // empty: ok
  };
  const Line lines[] = {
      {"\"interval,100,4,0.25", "question: the quote is not closed"},
      {request, ""},
      {"pvalue,100,4,\"0.25", "rsq: the quote is not closed"},
      {"pvalue,\"100\" x,4,0.25", "n: text follows the closing quote"},
      {request + ",\"", "field 5: the quote is not closed"},
      {"\"pvalue\" , \"100\" ,4, 0.25 ", ""},
      {"pvalue,\"1\"\"00\",4,0.25", "n 1\"00: must be a number"},
      {"pvalue,1\"00,4,0.25", "n 1\"00: must be a number"},
      {request + fills, ""},
      {request + fills + "\r", ""},
      {request + fills + " ", "the line is longer than 65536 bytes"},
      {"pvalue,100,4," + std::string(100, 'x'), "rsq " + std::string(64, 'x') + "...: must be a number"},
      {"pvalue,100,4,0.2\x01\x7f", "rsq 0.2\\x01\\x7f: must be a number"},
  };
  std::string file = "question,n,predictors,rsq\n";
  for (const Line& line : lines) file += line.text + "\n";
  const Json rows = rows_of({"batch"}, file);
  ASSERT_EQ(rows.size(), std::size(lines));
  const rhosq::Value p = rhosq::p_value(0.25, 100, 4);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(lines[r].message);
    EXPECT_EQ(rows[r]["line"], r + 2);
    EXPECT_EQ(rows[r]["status"], lines[r].message.empty() ? "ok" : "invalid argument");
    EXPECT_EQ(rows[r]["message"], lines[r].message);
    if (lines[r].message.empty()) expect_value(rows[r], "p_value", p);
  }
  EXPECT_EQ(rows[11]["rsq"], std::string(64, 'x') + "...");
}

// The columns a batch file may name: the design (predictors also as k,
// and nvar), then every input of the library's questions, as they first
// appear.
std::string known_columns() {
  std::vector<std::string> names = {"n", "predictors or k", "nvar"};
  for (const rhosq::Question& q : rhosq::questions()) {
    for (const rhosq::Input& input : q.inputs) {
      const std::string name(input.name);
      if (name != "n" && name != "predictors" && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
      }
    }
  }
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// A file beyond its limits, or a header that is no header, ends the run
// before anything is written.
TEST(Cli, BatchRefusesAFileBeyondItsLimits) {
  const std::filesystem::path large =
      std::filesystem::temp_directory_path() / ("rhosq-cli-" + std::to_string(getpid()) + ".csv");
  std::ofstream(large) << "question,n,predictors,rsq\n";
  std::filesystem::resize_file(large, 268'435'457);   // NUL bytes, the file's limit and one
  const cli_test::Run beyond = run({"batch", large.string()});
  std::filesystem::remove(large);
  EXPECT_EQ(beyond.status, 2);
  EXPECT_EQ(beyond.out, "");
  EXPECT_EQ(beyond.err, "rhosq: batch " + large.string() +
                            ": the file is longer than 268435456 bytes (256 MiB)\n");

  std::string many = "question\n";
  for (int r = 0; r < 10'000'001; ++r) many += "n\n";
  const std::pair<std::string, std::string> refused[] = {
      {many, "more than 10000000 requests"},
      {"\"question,n\n", "header: the quote is not closed"},
      {"question," + std::string(65'536, 'n') + "\n", "header: the line is longer than 65536 bytes"},
      {"question,\xef" + std::string(100, 'n') + "\n",
       "column \\xef" + std::string(63, 'n') + "...: unknown column (known: question, " +
           known_columns() + ")"},
  };
  for (const auto& [input, line] : refused) {
    SCOPED_TRACE(line);
    const cli_test::Run result = run({"batch"}, input);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rhosq: batch -: " + line + "\n");
  }
}

TEST(Cli, BatchReadsTabsAndFilesAndRefusesABadHeader) {
  // Tabs, a byte-order mark and CR LF line ends, as a spreadsheet may write them.
  const Json tabs =
      rows_of({"batch"}, "\xEF\xBB\xBFquestion\tn\tPredictors\trsq\r\npvalue\t100\t4\t0.25\r\n");
  ASSERT_EQ(tabs.size(), 1u);
  expect_value(tabs[0], "p_value", rhosq::p_value(0.25, 100, 4));

  // A file named on the command line, its header in another case and spelling.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("rhosq-cli-" + std::to_string(getpid()) + ".csv");
  std::ofstream(file) << "Question,N,NVAR,rho2,RHO2-NULL\npower,80,4,0.15,0.05\n";
  const Json named = rows_of({"batch", file.string()});
  std::filesystem::remove(file);
  ASSERT_EQ(named.size(), 1u);
  expect_value(named[0], "power", rhosq::power(80, 3, 0.15, 0.05, 0.05));
  EXPECT_EQ(named[0]["predictors"], 3);

  // The option's short name k for predictors, and the nearest name to an
  // unknown one.
  const Json by_k = rows_of({"batch"}, "question,n,K,rsq\npvalue,100,4,0.25\n");
  ASSERT_EQ(by_k.size(), 1u);
  expect_value(by_k[0], "p_value", rhosq::p_value(0.25, 100, 4));
  const cli_test::Run unknown = run({"batch"}, "question,n,k,RQS\npvalue,100,4,0.25\n");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "rhosq: batch -: column RQS: unknown column (known: question, " + known_columns() +
                "); did you mean \"rsq\"?\n");
  const cli_test::Run k_twice = run({"batch"}, "question,predictors,k\n");
  EXPECT_EQ(k_twice.err, "rhosq: batch -: column k: the column is named twice\n");
  const cli_test::Run twice = run({"batch"}, "question,n,N\n");
  EXPECT_EQ(twice.err, "rhosq: batch -: column N: the column is named twice\n");
  const cli_test::Run no_question = run({"batch"}, "n,predictors\n100,4\n");
  EXPECT_EQ(no_question.err, "rhosq: batch -: the header has no column question\n");
  const cli_test::Run missing = run({"batch", "no-such-file.csv"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "rhosq: batch no-such-file.csv: cannot be read\n");
}

// Memory that runs out ends the run with a report and exit status 1, not
// an abort.  (AddressSanitizer maps far more than the limit, so its build
// cannot run under one.)
TEST(Cli, OutOfMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no address-space limit under AddressSanitizer";
#endif
  // 9999991 values of rsq: 80 MB, more than the 64 MiB the run may map.
  const cli_test::Run result = run({"pvalue", "--n", "100", "-k", "4", "--rsq", "0:0.999999:0.0000001"},
                                   "", {.address_space = 64 << 20});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "rhosq: out of memory\n");
}

// Ctrl-C ends a grid after a whole row: the output is that of the same
// grid cut short after the rows written, byte for byte, and the run ends
// by SIGINT.
TEST(Cli, CtrlCEndsAGridAfterAWholeRow) {
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    auto grid = [&](const std::string& rsq) {
      return Args{"pvalue", "--n", "100", "-k", "4", "--rsq", rsq, "-j", "2", "-f", format};
    };
    const cli_test::Run cut = run(grid("0:0.9999999:0.0000001"), "", {.interrupt_after = 1});
    EXPECT_EQ(cut.signal, SIGINT);
    EXPECT_EQ(cut.err, "");
    const std::string row_start = format == std::string("csv") ? "\n" : "\n  {";
    std::size_t rows = 0;
    for (std::size_t at = cut.out.find(row_start); at != std::string::npos; at = cut.out.find(row_start, at + 1)) {
      ++rows;
    }
    if (format == std::string("csv")) --rows;   // the header's line end
    ASSERT_GT(rows, 0u);
    ASSERT_LT(rows, 10'000'000u);
    char last[16];
    std::snprintf(last, sizeof last, "0.%07zu", rows - 1);   // rsq of the last row written
    const cli_test::Run whole = run(grid(std::string("0:") + last + ":0.0000001"));
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(cut.out, whole.out);
  }
}

TEST(Cli, HelpForEverySubcommandWithAnExampleAndTheVersion) {
  // Every question of the library's description is a subcommand, under its
  // name and its aliases.
  std::vector<std::string> subs = {"n", "pvalue", "batch", "questions"};
  for (const rhosq::Question& q : rhosq::questions()) subs.emplace_back(q.name);
  for (const std::string& sub : subs) {
    SCOPED_TRACE(sub);
    const cli_test::Run help = run({sub, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Example:\n  " + std::string(sub == "batch" ? "printf" : "rhosq ")),
              std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--format"), std::string::npos);
  }
  const cli_test::Run help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("rhosq interval --rsq 0.25 --n 100 --predictors 4"), std::string::npos);
  for (const char* flag : {"--version", "-V"}) {
    const cli_test::Run version = run({flag});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("rhosq ") + rhosq::version() + "\n");
    EXPECT_EQ(version.err, "");
  }
}

}  // namespace

namespace {

// The sentences worked by hand: F = (rsq/4)/((1 - rsq)/95), 7.9167 and
// 0.4847; the p-values 1.5e-5 and .7469; the 90% interval's lower end the
// 95% lower bound (.1076, the tool's guide) and its upper end below the
// 95% interval's (.3792);
// a perfect fit has no interval and so no sentence.
TEST(Cli, IntervalWritesTheSentenceOfAReport) {
  const cli_test::Run result = run({"interval", "--n", "100", "--predictors", "4", "--rsq",
                                    "0.25,0.02,1", "--conf", "0.9", "--report", "--format", "csv",
                                    "--digits", "3"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "n,predictors,nvar,rsq,conf,lower,upper,bound,p_value,report,status,message\n"
            "100,4,5,0.25,0.9,0.108,0.354,0.131,1.5e-05,"
            "\"R² = .25, F(4, 95) = 7.92, p < .001, 90% CI [.11, .35]\",ok,\n"
            "100,4,5,0.02,0.9,0,0.0444,0,0.747,"
            "\"R² = .02, F(4, 95) = 0.48, p = .747, 90% CI [.00, .04]\",ok,\n"
            "100,4,5,1,0.9,,,,0,,range edge,"
            "\"lower, upper, bound: range edge: a perfect fit (rsq = 1): the end lies at RHO2 = 1\"\n");
  // Only the interval takes it.
  EXPECT_EQ(run({"power", "--n", "80", "--predictors", "3", "--rho2", "0.15", "--report"}).status, 2);
}

}  // namespace
