// A hostile host of the C interface: 16 threads call every function over the
// edges of its domain (±0, denormals, 1 - 2^-53, 1, huge and non-finite
// values, negative and huge integers, every method, cancelling callbacks)
// for a fixed time, and check each answer against the contract: a status of
// the vocabulary; when ok, no NaN, no message, probabilities, points, ends
// and powers in [0, 1]; when not ok, NaN values and a message.  The inputs
// of the faults once seen go first, with every method.
//
// Usage: hostile_host SECONDS [budgeted].  With `budgeted` the calls get a
// small term budget and time limit (the short run inside the tests);
// without, the default options, with which every call must end by the
// library's own bounds.  Prints the slowest calls with their inputs; exit
// status 1 when an answer breaks the contract.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "rhosq/rhosq.h"

namespace {

constexpr int kThreads = 16;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr double kEdges[] = {
    0.0, -0.0, 4.9e-324, 1e-320, 2.2250738585072014e-308, 1e-300, 1e-16, 1e-9, 1e-6, 0.001,
    0.05, 0.25, 0.5, 0.8, 0.95, 0.999, 0.999999, 1 - 1e-9, 1 - 2.220446049250313e-16,
    1 - 1.1102230246251565e-16, 1.0, 1 + 2.220446049250313e-16, 1e300, kInf, -kInf, kNaN, -1.0};
constexpr int kSizes[] = {-2147483647 - 1, -1, 0, 1, 2, 3, 4, 5, 6, 10, 11, 40, 100, 1001,
                          1002, 100000, 150000, 1000000, 10000000, 10000001, 2147483647};
constexpr rhosq_method kMethods[] = {RHOSQ_EXACT, RHOSQ_FAST, RHOSQ_BATCH};

// A call: the function's number and its arguments.
struct Call {
  int function;
  rhosq_method method;
  double a, b, c, d;
  int n, nvar;
};

// The faults once seen: cdf and sf above 1 and below 0 at RHO2 = 1e-9
// with 10^6 cases, a sample size ok with its power NaN, a percentage point
// that took 40 s, an interval at conf = 1e-320 that took 7 s.
constexpr Call kOnceFaulty[] = {
    {0, RHOSQ_EXACT, 0.999, 1e-9, 0, 0, 1000000, 3},
    {1, RHOSQ_EXACT, 0.999, 1e-9, 0, 0, 1000000, 3},
    {10, RHOSQ_EXACT, 4.9e-324, 0.999, 0.8, 0.0, 0, 5},
    {6, RHOSQ_EXACT, 0.25, 1 - 1e-16, 0, 0, 10, 3},
    {8, RHOSQ_EXACT, 0.25, 1e-320, 0, 0, 100, 5},
};
constexpr int kFunctions = 13;
const char* const kNames[kFunctions] = {"cdf",  "sf",     "pdf",      "logpdf",   "logcdf",
                                        "logsf", "quantile", "isf", "interval", "power",
                                        "sample_size", "p_value", "p_value_under"};

// The number of predictors of the call's number of variables (the
// smallest int stays itself: both are outside the domain).
int predictors(const Call& call) {
  return call.nvar == std::numeric_limits<int>::min() ? call.nvar : call.nvar - 1;
}

std::string describe(const Call& call) {
  char text[256];
  std::snprintf(text, sizeof text, "%s(%.17g, %.17g, %.17g, %.17g; n %d, nvar %d) method %d",
                kNames[call.function], call.a, call.b, call.c, call.d, call.n, call.nvar,
                static_cast<int>(call.method));
  return text;
}

int cancel_at_once(void*, rhosq_progress_kind, const char*) { return 0; }

std::mutex report_lock;
std::atomic<int> broken{0};

void fail(const Call& call, const char* what, double value) {
  const std::lock_guard<std::mutex> hold(report_lock);
  if (++broken <= 20) {
    std::fprintf(stderr, "contract broken: %s (%.17g) in %s\n", what, value,
                 describe(call).c_str());
  }
}

bool status_known(rhosq_status status) {
  return status >= RHOSQ_OK && status <= RHOSQ_CANCELLED;
}

// `in_unit`: the value is a probability, point or end; otherwise any
// number (a density or a logarithm), at most 0 where `log_probability`.
void check(const Call& call, const rhosq_value& v, bool in_unit, bool log_probability = false) {
  if (!status_known(v.status)) return fail(call, "unknown status", v.status);
  if (std::memchr(v.message, '\0', RHOSQ_MESSAGE_SIZE) == nullptr) {
    return fail(call, "message without an end", 0);
  }
  if (v.status != RHOSQ_OK) {
    if (!std::isnan(v.value)) fail(call, "value beside a status not ok", v.value);
    if (v.message[0] == '\0') fail(call, "status not ok without a message", v.status);
    return;
  }
  if (v.message[0] != '\0') fail(call, "message beside ok", 0);
  if (std::isnan(v.value)) return fail(call, "NaN beside ok", v.value);
  if (in_unit && !(v.value >= 0.0 && v.value <= 1.0)) fail(call, "ok outside [0, 1]", v.value);
  if (log_probability && !(v.value <= 0.0)) fail(call, "ok logarithm above 0", v.value);
}

void check_size(const Call& call, const rhosq_sample_size& s) {
  if (!status_known(s.status)) return fail(call, "unknown status", s.status);
  if (s.status != RHOSQ_OK) {
    if (s.n != 0 || s.n_below != 0 || !std::isnan(s.power) || !std::isnan(s.power_below)) {
      fail(call, "size or power beside a status not ok", s.power);
    }
    return;
  }
  if (!(s.n > call.nvar && s.n_below >= 0 && s.n_below < s.n)) {
    fail(call, "sizes out of order", s.n);
  }
  if (!(s.power >= call.c && s.power <= 1.0)) fail(call, "ok power short of the target", s.power);
  // n_below = 0 (its power NaN) only where n is the first size searched.
  if (s.n_below == 0 ? !std::isnan(s.power_below)
                     : !(s.power_below >= 0.0 && s.power_below <= call.c)) {
    fail(call, "power below that is no shortfall", s.power_below);
  }
}

void run(const Call& call, const rhosq_options& options) {
  const rhosq_options* o = &options;
  switch (call.function) {
    case 0: return check(call, rhosq_cdf(call.a, call.n, predictors(call), call.b, o), true);
    case 1: return check(call, rhosq_sf(call.a, call.n, predictors(call), call.b, o), true);
    case 2: return check(call, rhosq_pdf(call.a, call.n, predictors(call), call.b, o), false);
    case 3: return check(call, rhosq_logpdf(call.a, call.n, predictors(call), call.b, o), false);
    case 4: return check(call, rhosq_logcdf(call.a, call.n, predictors(call), call.b, o), false, true);
    case 5: return check(call, rhosq_logsf(call.a, call.n, predictors(call), call.b, o), false, true);
    case 6: return check(call, rhosq_quantile(call.a, call.n, predictors(call), call.b, o), true);
    case 7: return check(call, rhosq_isf(call.a, call.n, predictors(call), call.b, o), true);
    case 8: {
      const rhosq_interval ci = rhosq_interval_for(call.a, call.n, predictors(call), call.b, o);
      for (const rhosq_value* end : {&ci.lower, &ci.upper, &ci.bound, &ci.p_level}) {
        check(call, *end, true);
      }
      // The ends are each searched to about 1e-13 of their value.
      if (call.method == RHOSQ_EXACT && ci.lower.status == RHOSQ_OK &&
          ci.upper.status == RHOSQ_OK && !(ci.lower.value <= ci.upper.value * (1 + 1e-12))) {
        fail(call, "lower end above the upper end", ci.lower.value);
      }
      return;
    }
    case 9:
      return check(call, rhosq_power(call.n, predictors(call), call.b, call.c, call.a, o), true);
    case 10:
      return check_size(call, rhosq_sample_size_for(predictors(call), call.a, call.d, call.b, call.c, o));
    case 11: return check(call, rhosq_p_value(call.a, call.n, predictors(call)), true);
    default:
      return check(call, rhosq_p_value_under(call.a, call.n, predictors(call), call.b, o), true);
  }
}

struct Timed {
  double seconds;
  std::string call;
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
  const bool budgeted = argc > 2 && std::strcmp(argv[2], "budgeted") == 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::vector<Timed>> slowest(kThreads);
  std::vector<long> calls(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937_64 random(static_cast<unsigned long long>(t) + 1);
      const auto pick = [&random](const auto& table) {
        return table[random() % std::size(table)];
      };
      const auto edge = [&]() {
        // Now and then a value between the edges.
        return random() % 4 == 0 ? std::ldexp(static_cast<double>(random() >> 11), -53)
                                 : pick(kEdges);
      };
      for (long i = 0; std::chrono::steady_clock::now() < end; ++i) {
        const bool once_faulty = i < static_cast<long>(std::size(kOnceFaulty) * 3);
        Call call = once_faulty ? kOnceFaulty[i / 3] : Call{};
        call.method = once_faulty ? kMethods[i % 3] : pick(kMethods);
        if (!once_faulty) {
          call = {static_cast<int>(random() % kFunctions), call.method, edge(), edge(), edge(),
                  edge(), pick(kSizes), pick(kSizes)};
          if (random() % 2 == 0) call.nvar = 2 + static_cast<int>(random() % 8);
          if (random() % 2 == 0) {
            call.n = static_cast<int>(std::min<long long>(
                std::numeric_limits<int>::max(), call.nvar + 1LL + static_cast<long long>(random() % 200)));
          }
        }
        rhosq_options options = rhosq_default_options();
        options.method = call.method;
        if (budgeted) {
          options.max_terms = 1000000;
          options.max_seconds = 0.2;
        }
        if (!once_faulty && random() % 16 == 0) options.progress = cancel_at_once;
        const auto start = std::chrono::steady_clock::now();
        run(call, options);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ++calls[t];
        std::vector<Timed>& mine = slowest[t];
        mine.push_back({took.count(), describe(call)});
        std::sort(mine.begin(), mine.end(), [](auto& x, auto& y) { return x.seconds > y.seconds; });
        if (mine.size() > 5) mine.pop_back();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<Timed> all;
  long total = 0;
  for (int t = 0; t < kThreads; ++t) {
    all.insert(all.end(), slowest[t].begin(), slowest[t].end());
    total += calls[t];
  }
  std::sort(all.begin(), all.end(), [](auto& x, auto& y) { return x.seconds > y.seconds; });
  std::printf("%ld calls from %d threads, %d broke the contract; the slowest:\n", total, kThreads,
              broken.load());
  for (std::size_t i = 0; i < all.size() && i < 8; ++i) {
    std::printf("  %.2f s  %s\n", all[i].seconds, all[i].call.c_str());
  }
  return broken.load() == 0 ? 0 : 1;
}
