// One call of the library's exact method at a time, through the public
// interface: the distribution function of RSQUARE at points named on the
// command line (k = 5 predictors) and five everyday questions, either warm
// (Google Benchmark: many calls in one process, time per call) or as the
// first call of a fresh process (one call, timed from just before to just
// after it, with the page faults it took); and the batch series at the same
// points, warm.
//
//   exact_bench [--benchmark_...] CASE...   warm, Google Benchmark's report
//   exact_bench --first CASE                the first call: seconds, page faults,
//                                           answer(s)
//
// CASE is cdf:N:RHO2:R (the exact method) or batch_cdf:N:RHO2:R (the batch
// series), or a question: interval (95% interval for RHO2 from RSQUARE =
// 0.25, n = 100, 4 predictors), power (rho2 = 0.1, n = 100, 5 predictors,
// alpha = 0.05), sample_size (power 0.8 there), sample_size_null (the same
// against rho2_null = 0.05), quantile (the 95% point at rho2 = 0, n = 50,
// 3 predictors).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <sys/resource.h>

#include "rhosq/rhosq.hpp"

namespace {

constexpr int kPredictors = 5;
const rhosq::Options kExact{rhosq::Method::exact, {}, 0};
const rhosq::Options kBatch{rhosq::Method::batch, {}, 0};

// A value, or the two ends of an interval.
struct Answer {
  double values[2];
  int count;
};
using Call = std::function<Answer()>;

Answer one(const rhosq::Value& value) { return {{value.value, NAN}, 1}; }
Answer one(const rhosq::SampleSize& size) { return {{double(size.n), NAN}, 1}; }

std::optional<Call> cdf_call(const std::string& point, const rhosq::Options& options) {
  std::istringstream fields(point);
  int n = 0;
  double rho2 = 0, r = 0;
  char colon1 = 0, colon2 = 0;
  if (!(fields >> n >> colon1 >> rho2 >> colon2 >> r) || colon1 != ':' || colon2 != ':') {
    return std::nullopt;
  }
  return [=] { return one(rhosq::cdf(r, n, kPredictors, rho2, options)); };
}

std::optional<Call> call_of(const std::string& name) {
  if (name.starts_with("cdf:")) return cdf_call(name.substr(4), kExact);
  if (name.starts_with("batch_cdf:")) return cdf_call(name.substr(10), kBatch);
  if (name == "interval") {
    return [] {
      const rhosq::Interval ci = rhosq::interval(0.25, 100, 4, 0.95, kExact);
      return Answer{{ci.lower.value, ci.upper.value}, 2};
    };
  }
  if (name == "power") return [] { return one(rhosq::power(100, 5, 0.1, 0.0, 0.05, kExact)); };
  if (name == "sample_size") {
    return [] { return one(rhosq::sample_size(5, 0.1, 0.0, 0.05, 0.8, kExact)); };
  }
  if (name == "sample_size_null") {
    return [] { return one(rhosq::sample_size(5, 0.1, 0.05, 0.05, 0.8, kExact)); };
  }
  if (name == "quantile") return [] { return one(rhosq::quantile(0.95, 50, 3, 0.0, kExact)); };
  return std::nullopt;
}

long page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

int first_call(const Call& call) {
  const long faults_before = page_faults();
  const auto start = std::chrono::steady_clock::now();
  const Answer answer = call();
  const auto end = std::chrono::steady_clock::now();
  const long faults = page_faults() - faults_before;
  std::printf("%.9g %ld", std::chrono::duration<double>(end - start).count(), faults);
  for (int i = 0; i < answer.count; ++i) std::printf(" %.17g", answer.values[i]);
  std::printf("\n");
  return 0;
}

int unknown(const char* name) {
  std::fprintf(stderr, "exact_bench: %s: not a case (cdf:N:RHO2:R, batch_cdf:N:RHO2:R, interval, "
               "power, sample_size, sample_size_null, quantile)\n", name);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--first") {
    const std::optional<Call> call = call_of(argv[2]);
    return call ? first_call(*call) : unknown(argv[2]);
  }
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::optional<Call> call = call_of(argv[i]);
    if (!call) return unknown(argv[i]);
    benchmark::RegisterBenchmark(argv[i], [call = *call](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(call());
    });
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
