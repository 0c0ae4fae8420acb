// The domains of the questions' inputs, their rules in words, and the
// number texts of every front end (see include/rhosq/questions.hpp).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "exact/rsquare.h"
#include "rhosq/questions.hpp"

namespace rhosq {

namespace {

constexpr int kLargestInt = std::numeric_limits<int>::max();

// The largest whole number of the seed's and the draw's domains, 2^53 - 1:
// every front end carries them as exact doubles.
constexpr double kLargestWhole = 9007199254740991.0;

bool whole_between(double x, double low, double high) {
  // NaN fails the first comparison. An infinity equals its own floor but fails one of the bounds.
  return x == std::floor(x) && x >= low && x <= high;
}

// The long long parameter holds both predictors + 2LL beyond the int range and 2^53 - 1, which
// converts from double exactly.
std::string whole_text(long long x) { return std::to_string(x); }

// The shortest digits of a number ("3e+09", "0.00012", "150000", as
// to_chars writes them) in plain decimals: "3000000000".
std::string plain_decimal(std::string text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  int exponent = 0;
  if (const std::size_t e = text.find('e'); e != std::string::npos) {
    // stoi accepts the plus sign and leading zeros, so "+09" gives 9.
    exponent = std::stoi(text.substr(e + 1));
    text.erase(e);
  }
  // The value is 0.DIGITS times ten to the power `point`.
  const std::size_t dot = text.find('.');
  // For "3e+09" this is 1 + 9 = 10; for "1.2e-05" it is 1 - 5 = -4.
  int point = int(dot == std::string::npos ? text.size() : dot) + exponent;
  std::string digits = text;
  if (dot != std::string::npos) digits.erase(dot, 1);
  const std::size_t lead = digits.find_first_not_of('0');
  // With no nonzero digit the value is zero; its sign is kept, so that -0 reads back as the same
  // double.
  if (lead == std::string::npos) return negative ? "-0" : "0";
  digits.erase(0, lead);
  // Each leading zero dropped moves the point: "0.00012" has digits "000012" and point 1, which
  // become "12" and -3.
  point -= int(lead);
  std::string out;
  // Three cases: "12" with point -3 gives 0.00012, "3" with point 10 gives 3000000000, and "125"
  // with point 2 gives 12.5.
  if (point <= 0) {
    out = "0." + std::string(std::size_t(-point), '0') + digits;
  } else if (std::size_t(point) >= digits.size()) {
    out = digits + std::string(std::size_t(point) - digits.size(), '0');
  } else {
    out = digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
  }
  return negative ? "-" + out : out;
}

}  // namespace

const std::vector<Domain>& domains() {
  // Built once, on the first call; the reference stays valid for later callers.
  static const std::vector<Domain> all = {Domain::sample_size, Domain::predictors,
                                          Domain::observation, Domain::point,
                                          Domain::population,  Domain::probability,
                                          Domain::seed,        Domain::draw};
  return all;
}

const char* domain_name(Domain domain) {
  switch (domain) {
    case Domain::sample_size: return "sample_size";
    case Domain::predictors: return "predictors";
    case Domain::observation: return "observation";
    case Domain::point: return "point";
    case Domain::population: return "population";
    case Domain::probability: return "probability";
    case Domain::seed: return "seed";
    case Domain::draw: return "draw";
  }
  return "point";
}

// These are the four domains that in_domain tests with whole_between; the two lists must stay in
// step.
bool whole_domain(Domain domain) {
  return domain == Domain::sample_size || domain == Domain::predictors ||
         domain == Domain::seed || domain == Domain::draw;
}

int largest_sample_size(Method method) {
  return method == Method::exact ? exact::kLargestN : kLargestInt;
}

int largest_predictors(Method method) {
  // One below the largest int, so predictors + 1 still fits an int. predictors + 2 need not, which
  // is why domain_rule adds 2LL.
  return method == Method::exact ? exact::kLargestK : kLargestInt - 1;
}

std::string domain_rule(Domain domain, Method method, int predictors) {
  switch (domain) {
    case Domain::sample_size: {
      const int largest = largest_sample_size(method);
      // Zero or less means the number of predictors is not known, so the rule names it in words.
      // With 3 predictors the text starts at 5.
      if (predictors <= 0) {
        return "a whole number from predictors + 2 to " + whole_text(largest);
      }
      return "a whole number from " + whole_text(predictors + 2LL) + " to " +
             whole_text(largest) + " (at least predictors + 2)";
    }
    case Domain::predictors:
      return "a whole number from 1 to " + whole_text(largest_predictors(method));
    case Domain::observation: return "between 0 and 1";
    case Domain::point: return "a number";
    case Domain::population: return "at least 0 and below 1";
    case Domain::probability: return "above 0 and below 1";
    case Domain::seed: return "a whole number from 0 to " + whole_text(kLargestWhole);
    case Domain::draw: return "a whole number from 1 to " + whole_text(kLargestWhole);
  }
  return "a number";
}

bool in_domain(Domain domain, double x, Method method, int predictors) {
  switch (domain) {
    case Domain::sample_size:
      // Without a known number of predictors the lower bound is 3, the least that one predictor
      // allows. Adding 2.0 makes the sum a double, which cannot overflow.
      return whole_between(x, predictors > 0 ? predictors + 2.0 : 3.0,
                           largest_sample_size(method));
    case Domain::predictors: return whole_between(x, 1, largest_predictors(method));
    case Domain::observation: return x >= 0 && x <= 1;
    // Infinities and numbers outside 0 to 1 are accepted here; only NaN is refused. The range
    // tests around it refuse NaN too, since its comparisons are false.
    case Domain::point: return !std::isnan(x);
    case Domain::population: return x >= 0 && x < 1;
    case Domain::probability: return x > 0 && x < 1;
    case Domain::seed: return whole_between(x, 0, kLargestWhole);
    case Domain::draw: return whole_between(x, 1, kLargestWhole);
  }
  return false;
}

std::string number_text(double value, int digits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[64];
  // Any digits outside 1 to 17 selects the shortest text that reads back as the same double.
  if (digits >= 1 && digits <= 17) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
  }
  const auto written = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminator, so the end it returns sets the length.
  const std::string shortest(text, written.ptr);
  // Plain decimals where they are short, the exponent form beyond.
  const double size = std::fabs(value);
  // Zero needs its own test because it lies below 1e-4. So 3e9 is written 3000000000, while 1e15
  // stays 1e+15 and 0.00001 stays 1e-05.
  if (size == 0 || (size >= 1e-4 && size < 1e15)) return plain_decimal(shortest);
  return shortest;
}

}  // namespace rhosq
