// Writes library_values.csv: the C++ library's answers for a table of
// requests, every number as a C99 hexadecimal float so that the R
// package's tests compare bits.  Built against the repository's static
// library; make test-r does this and compares its output with the stored
// table.  From the repository's root, after make build:
//
//   g++ -std=c++20 -ffp-contract=off -Iinclude -o library_values
//       r/tests/testthat/data/library_values.cpp build/release/src/api/librhosq.a
//   ./library_values > r/tests/testthat/data/library_values.csv
//
// Columns: the function, the method, five arguments in the R function's
// order (NA where unused), the part of the answer, its value and its status
// in words.
#include <cstdio>
#include <string>

#include "rhosq/rhosq.hpp"

namespace {

struct Design {
  int n, nvar;
};
constexpr Design kDesigns[] = {{10, 3}, {40, 5}, {200, 9}};
constexpr rhosq::Method kMethods[] = {rhosq::Method::exact, rhosq::Method::batch,
                                      rhosq::Method::fast};

const char* method_name(rhosq::Method method) {
  switch (method) {
    case rhosq::Method::exact: return "exact";
    case rhosq::Method::batch: return "batch";
    case rhosq::Method::fast: break;
  }
  return "fast";
}

std::string hex(double x) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%a", x);
  return buffer;
}

std::string words(rhosq::Status status, bool refined) {
  return std::string(rhosq::status_name(status)) + (refined ? " (refined)" : "");
}

struct Row {
  const char* function;
  rhosq::Method method;
  std::string args[5];
};

void print(const Row& row, const char* part, double value, const std::string& status) {
  std::printf("%s,%s", row.function, method_name(row.method));
  for (const std::string& a : row.args) std::printf(",%s", a.empty() ? "NA" : a.c_str());
  std::printf(",%s,%s,%s\n", part, hex(value).c_str(), status.c_str());
}

void print(const Row& row, const char* part, const rhosq::Value& v) {
  print(row, part, v.value, words(v.status, v.refined));
}

std::string count(int x) { return std::to_string(x); }

}  // namespace

int main() {
  std::printf("function,method,a1,a2,a3,a4,a5,part,value,status\n");
  for (const rhosq::Method method : kMethods) {
    const rhosq::Options options{method, {}};
    for (const Design d : kDesigns) {
      // prsq(q, n, nvar, rho2) and prsq(..., lower.tail = FALSE)
      for (const double rho2 : {0.0, 0.2, 0.6}) {
        for (const double q : {-0.1, 0.0, 0.05, 0.2, 0.4, 0.75, 0.99, 1.0, 1.5}) {
          const Row row{"prsq", method, {hex(q), count(d.n), count(d.nvar), hex(rho2), {}}};
          print(row, "lower", rhosq::cdf(q, d.n, d.nvar - 1, rho2, options));
          print(row, "upper", rhosq::sf(q, d.n, d.nvar - 1, rho2, options));
        }
      }
      // qrsq(p, n, nvar, rho2)
      for (const double rho2 : {0.0, 0.3}) {
        for (const double p : {0.01, 0.5, 0.95}) {
          const Row row{"qrsq", method, {hex(p), count(d.n), count(d.nvar), hex(rho2), {}}};
          print(row, "value", rhosq::quantile(p, d.n, d.nvar - 1, rho2, options));
        }
      }
      // ci.rho2(rsq, n, nvar, conf.level)
      for (const double conf : {0.9, 0.95}) {
        for (const double rsq : {0.0, 0.1, 0.25, 0.6, 1.0}) {
          const Row row{"ci.rho2", method, {hex(rsq), count(d.n), count(d.nvar), hex(conf), {}}};
          const rhosq::Interval ci = rhosq::interval(rsq, d.n, d.nvar - 1, conf, options);
          print(row, "lower", ci.lower);
          print(row, "upper", ci.upper);
          print(row, "bound", ci.bound);
          print(row, "p.value", ci.p_level);
        }
      }
      // power.rsq(n, nvar, rho2, alpha, rho2.null)
      for (const double rho2_null : {0.0, 0.1}) {
        for (const double alpha : {0.05, 0.01}) {
          for (const double rho2 : {0.15, 0.3}) {
            const Row row{"power.rsq", method,
                          {count(d.n), count(d.nvar), hex(rho2), hex(alpha), hex(rho2_null)}};
            print(row, "power", rhosq::power(d.n, d.nvar - 1, rho2, rho2_null, alpha, options));
          }
        }
      }
    }
    // n.rsq(nvar, rho2, alpha, power, rho2.null)
    for (const int nvar : {3, 6}) {
      for (const double rho2_null : {0.0, 0.05}) {
        for (const double power : {0.8, 0.9}) {
          for (const double rho2 : {0.15, 0.3}) {
            const double alpha = 0.05;
            const Row row{"n.rsq", method,
                          {count(nvar), hex(rho2), hex(alpha), hex(power), hex(rho2_null)}};
            const rhosq::SampleSize s =
                rhosq::sample_size(nvar - 1, rho2, rho2_null, alpha, power, options);
            const std::string status = words(s.status, s.refined);
            print(row, "n", s.n, status);
            print(row, "power", s.power, status);
          }
        }
      }
    }
  }
  return 0;
}
