// The library's own answers for the Python package's tests: reads requests
// from standard input, one a line, and prints each answer's value (%.17g),
// status code and refined flag, so that the tests can compare the package
// with the library bit for bit.
//
//   cdf RSQ RHO2 N NVAR METHOD          sf RSQ RHO2 N NVAR METHOD
//   quantile P RHO2 N NVAR METHOD       p_value RSQ N NVAR
//   interval RSQ N NVAR CONF METHOD     (lower, upper, bound, p_value)
//   power N NVAR RHO2 ALPHA RHO2_NULL METHOD
//   sample_size NVAR RHO2 ALPHA POWER RHO2_NULL METHOD   (n, power, n_below, power_below)
//
// METHOD is exact, batch or fast.  An answer prints as "value status refined";
// several answers of one request share its line.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "rhosq/rhosq.hpp"

namespace {

void print(const rhosq::Value& v) {
  std::printf(" %.17g %d %d", v.value, static_cast<int>(v.status), v.refined ? 1 : 0);
}

rhosq::Options options_of(const std::string& method) {
  rhosq::Options options;
  if (method == "batch") options.method = rhosq::Method::batch;
  if (method == "fast") options.method = rhosq::Method::fast;
  return options;
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string function, method;
    double x = 0, rho2 = 0, alpha = 0, level = 0, rho2_null = 0;
    int n = 0, nvar = 0;
    in >> function;
    if (function == "cdf" || function == "sf" || function == "quantile") {
      in >> x >> rho2 >> n >> nvar >> method;
      const auto f = function == "cdf"  ? rhosq::cdf
                     : function == "sf" ? rhosq::sf
                                        : rhosq::quantile;
      print(f(x, n, nvar - 1, rho2, options_of(method)));
    } else if (function == "p_value") {
      in >> x >> n >> nvar;
      print(rhosq::p_value(x, n, nvar - 1));
    } else if (function == "interval") {
      in >> x >> n >> nvar >> level >> method;
      const rhosq::Interval ci = rhosq::interval(x, n, nvar - 1, level, options_of(method));
      for (const rhosq::Value& v : {ci.lower, ci.upper, ci.bound, ci.p_level}) print(v);
    } else if (function == "power") {
      in >> n >> nvar >> rho2 >> alpha >> rho2_null >> method;
      print(rhosq::power(n, nvar - 1, rho2, rho2_null, alpha, options_of(method)));
    } else if (function == "sample_size") {
      in >> nvar >> rho2 >> alpha >> level >> rho2_null >> method;
      const rhosq::SampleSize s =
          rhosq::sample_size(nvar - 1, rho2, rho2_null, alpha, level, options_of(method));
      for (double value :
           {static_cast<double>(s.n), s.power, static_cast<double>(s.n_below), s.power_below}) {
        print({value, s.status, s.refined, s.message});
      }
    } else {
      std::cerr << "library_values: unknown request: " << line << "\n";
      return 2;
    }
    if (in.fail()) {
      std::cerr << "library_values: cannot read: " << line << "\n";
      return 2;
    }
    std::printf("\n");
  }
  return 0;
}
