// Array kernels of the rhosq Python package
//
// Each kernel takes flat NumPy arrays of one length (the Python layer
// broadcasts them and checks their types), calls the library once per
// element and returns, for every element and every answer it has ("slot":
// one for a probability, four for an interval or a sample size), the value,
// the status code and the refined flag, with the reasons of the answers that
// are not valid (an argument outside its domain among them: it spoils its
// own element only).  The library does all the mathematics and checks every
// domain; this file only moves numbers.
//
// The interpreter's lock is released while the library computes.  An array
// of more than one block of elements is shared out block by block to
// worker threads (the library is thread-safe and gives the same bits on any
// thread); one block, a single value included, is computed on the calling
// thread.  The calling thread looks for Ctrl-C about every 50 ms, taking
// the lock back for the look: while it waits for the workers, or between
// its own elements and from the library's progress callback.  On one, the
// work stops between elements and inside a call through the progress
// callback, and the call raises KeyboardInterrupt.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "rhosq/moments.hpp"
#include "rhosq/report.hpp"
#include "rhosq/rhosq.hpp"

namespace py = pybind11;

namespace {

// The distribution functions are mostly cheap: threads take them in blocks
// that outweigh starting a thread.  A search may run for seconds: threads
// take one at a time.
enum class Cost { cheap, search };
constexpr std::size_t kCheapBlock = 256;
constexpr auto kSignalPoll = std::chrono::milliseconds(50);

std::atomic<unsigned> thread_count{std::max(1u, std::thread::hardware_concurrency())};

// A reason kept for Python: the flat index (element * slots + slot) and text.
using Reason = std::pair<std::size_t, std::string>;

// What one thread saw: every reason (when asked for), else the first one.
struct Seen {
  std::vector<Reason> reasons;
};

template <std::size_t Slots>
using Answers = std::array<rhosq::Value, Slots>;

// A sample size as four answers with one status: n, its power, n_below, its power.
Answers<4> from_sample_size(const rhosq::SampleSize& s) {
  const auto slot = [&s](double value) {
    return rhosq::Value{value, s.status, s.refined, s.message};
  };
  return {slot(s.ok() ? s.n : std::numeric_limits<double>::quiet_NaN()), slot(s.power),
          slot(s.ok() ? s.n_below : std::numeric_limits<double>::quiet_NaN()), slot(s.power_below)};
}

template <std::size_t Slots, class Compute>
class Run {
 public:
  Run(std::size_t count, Cost cost, rhosq::Method method, bool keep_reasons, const Compute& compute)
      : count_(count),
        block_(cost == Cost::cheap ? kCheapBlock : 1),
        method_(method),
        keep_reasons_(keep_reasons),
        compute_(compute),
        value_({count, Slots}),
        status_({count, Slots}),
        refined_({count, Slots}) {
    value_ptr_ = value_.mutable_data();
    status_ptr_ = status_.mutable_data();
    refined_ptr_ = refined_.mutable_data();
  }

  py::tuple operator()() {
    const std::size_t blocks = (count_ + block_ - 1) / block_;
    const std::size_t workers = std::min<std::size_t>(thread_count.load(), blocks);
    std::vector<Seen> seen(std::max<std::size_t>(workers, 1));
    if (blocks <= 1) {
      py::gil_scoped_release unlocked;
      work(seen[0], /*on_caller=*/true);
    } else {
      share_out(seen);
    }
    if (failure_) std::rethrow_exception(failure_);
    if (interrupted_) throw py::error_already_set();
    return collect(seen);
  }

 private:
  // Runs `workers` threads to the end, looking for signals meanwhile.
  void share_out(std::vector<Seen>& seen) {
    std::mutex mutex;
    std::condition_variable all_done;
    std::size_t running = seen.size();
    std::vector<std::thread> threads;
    py::gil_scoped_release unlocked;
    const auto worker = [&, this](Seen& mine) {
      try {
        work(mine, /*on_caller=*/false);
      } catch (...) {  // no memory for a reason's text: hand the failure over
        std::lock_guard lock(mutex);
        if (!failure_) failure_ = std::current_exception();
        stop_.store(true);
      }
      std::lock_guard lock(mutex);
      if (--running == 0) all_done.notify_one();
    };
    for (std::size_t t = 0; t < seen.size(); ++t) {
      try {
        threads.emplace_back(worker, std::ref(seen[t]));
      } catch (const std::system_error&) {  // no more threads: those started share the work
        std::lock_guard lock(mutex);
        running -= seen.size() - t;
        break;
      }
    }
    if (threads.empty()) work(seen[0], /*on_caller=*/true);
    std::unique_lock lock(mutex);
    while (!all_done.wait_for(lock, kSignalPoll, [&] { return running == 0; })) {
      lock.unlock();
      look_for_signal();
      lock.lock();
    }
    lock.unlock();
    for (std::thread& t : threads) t.join();
  }

  // Whether to go on: no stop asked for, and on the calling thread no
  // Ctrl-C since it last looked, more than kSignalPoll ago.
  bool going_on(bool on_caller) {
    if (on_caller && std::chrono::steady_clock::now() - last_look_ >= kSignalPoll) {
      look_for_signal();
    }
    return !stop_.load(std::memory_order_relaxed);
  }

  // On the calling thread, without the interpreter's lock: takes it, runs
  // the signal handlers, and stops the work when one raised (Ctrl-C's
  // KeyboardInterrupt), leaving its exception set.
  void look_for_signal() {
    last_look_ = std::chrono::steady_clock::now();
    if (interrupted_) return;
    py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() != 0) {
      interrupted_ = true;
      stop_.store(true);
    }
  }

  void work(Seen& mine, bool on_caller) {
    rhosq::Options options;
    options.method = method_;
    options.progress = [this, on_caller](const rhosq::Progress&) { return going_on(on_caller); };
    for (;;) {
      const std::size_t begin = next_.fetch_add(block_);
      if (begin >= count_) return;
      const std::size_t end = std::min(count_, begin + block_);
      for (std::size_t i = begin; i < end; ++i) {
        if (!going_on(on_caller)) return;
        store(i, compute_(i, options), mine);
      }
    }
  }

  void store(std::size_t i, const Answers<Slots>& answers, Seen& mine) {
    for (std::size_t k = 0; k < Slots; ++k) {
      const rhosq::Value& a = answers[k];
      const std::size_t flat = i * Slots + k;
      value_ptr_[flat] = a.value;
      status_ptr_[flat] = static_cast<std::uint8_t>(a.status);
      refined_ptr_[flat] = a.refined;
      if (a.ok()) continue;
      // A thread takes its blocks in rising order: its first reason is its lowest.
      if (keep_reasons_ || mine.reasons.empty()) mine.reasons.emplace_back(flat, a.message);
    }
  }

  // (value, status, refined, reasons): reasons a list of (flat index,
  // text) in order, all of them or only the first.
  py::tuple collect(std::vector<Seen>& seen) {
    std::vector<Reason> reasons;
    for (Seen& s : seen) {
      reasons.insert(reasons.end(), std::make_move_iterator(s.reasons.begin()),
                     std::make_move_iterator(s.reasons.end()));
    }
    std::sort(reasons.begin(), reasons.end());
    if (!keep_reasons_ && reasons.size() > 1) reasons.resize(1);
    py::list listed;
    for (const Reason& r : reasons) listed.append(py::make_tuple(r.first, r.second));
    return py::make_tuple(value_, status_, refined_, listed);
  }

  const std::size_t count_, block_;
  const rhosq::Method method_;
  const bool keep_reasons_;
  const Compute& compute_;
  std::exception_ptr failure_;
  py::array_t<double> value_;
  py::array_t<std::uint8_t> status_;
  py::array_t<bool> refined_;
  double* value_ptr_;
  std::uint8_t* status_ptr_;
  bool* refined_ptr_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  bool interrupted_ = false;   // calling thread only, as last_look_
  std::chrono::steady_clock::time_point last_look_ = std::chrono::steady_clock::now();
};

template <class T>
using In = py::array_t<T, py::array::c_style | py::array::forcecast>;

template <class T>
const T* data_of(const In<T>& a, std::size_t count, const char* name) {
  if (a.ndim() != 1 || static_cast<std::size_t>(a.shape(0)) != count) {
    throw py::value_error(std::string("internal: ") + name + " has the wrong length");
  }
  return a.data();
}

// The method by its name (the package has checked it).
rhosq::Method method_of(const std::string& name) {
  if (name == "exact") return rhosq::Method::exact;
  if (name == "batch") return rhosq::Method::batch;
  if (name == "fast") return rhosq::Method::fast;
  throw py::value_error("internal: method '" + name + "' is not known");
}

template <std::size_t Slots, class Compute>
py::tuple run(std::size_t count, Cost cost, const std::string& method, bool keep_reasons,
              const Compute& compute) {
  return Run<Slots, Compute>(count, cost, method_of(method), keep_reasons, compute)();
}

// The distribution functions and points share their arguments: a point
// (rsq, p or q), rho2, n, nvar; the library counts predictors, the package
// variables.
template <rhosq::Value (*Function)(double, int, int, double, const rhosq::Options&), Cost cost>
py::tuple at_point(const In<double>& point, const In<double>& rho2, const In<std::int32_t>& n,
                   const In<std::int32_t>& nvar, const std::string& method, bool keep_reasons) {
  const std::size_t count = static_cast<std::size_t>(point.size());
  const double* x = data_of(point, count, "point");
  const double* p2 = data_of(rho2, count, "rho2");
  const std::int32_t* nn = data_of(n, count, "n");
  const std::int32_t* nv = data_of(nvar, count, "nvar");
  return run<1>(count, cost, method, keep_reasons, [=](std::size_t i, const rhosq::Options& o) {
    return Answers<1>{Function(x[i], nn[i], nv[i] - 1, p2[i], o)};
  });
}

// The moments take the design and the population value; the library counts
// predictors, the package variables.
template <rhosq::Value (*Function)(int, int, double, const rhosq::Options&)>
py::tuple moment(const In<std::int32_t>& n, const In<std::int32_t>& nvar, const In<double>& rho2,
                 bool keep_reasons) {
  const std::size_t count = static_cast<std::size_t>(n.size());
  const std::int32_t* nn = data_of(n, count, "n");
  const std::int32_t* nv = data_of(nvar, count, "nvar");
  const double* p2 = data_of(rho2, count, "rho2");
  return run<1>(count, Cost::cheap, "exact", keep_reasons,
                [=](std::size_t i, const rhosq::Options& o) {
                  return Answers<1>{Function(nn[i], nv[i] - 1, p2[i], o)};
                });
}

py::tuple interval(const In<double>& rsq, const In<std::int32_t>& n, const In<std::int32_t>& nvar,
                   const In<double>& conf, const std::string& method, bool keep_reasons) {
  const std::size_t count = static_cast<std::size_t>(rsq.size());
  const double* r = data_of(rsq, count, "rsq");
  const std::int32_t* nn = data_of(n, count, "n");
  const std::int32_t* nv = data_of(nvar, count, "nvar");
  const double* c = data_of(conf, count, "conf");
  return run<4>(count, Cost::search, method, keep_reasons,
                [=](std::size_t i, const rhosq::Options& o) {
                  rhosq::Interval ci = rhosq::interval(r[i], nn[i], nv[i] - 1, c[i], o);
                  return Answers<4>{ci.lower, ci.upper, ci.bound, ci.p_level};
                });
}

py::tuple power(const In<std::int32_t>& n, const In<std::int32_t>& nvar, const In<double>& rho2,
                const In<double>& alpha, const In<double>& rho2_null, const std::string& method,
                bool keep_reasons) {
  const std::size_t count = static_cast<std::size_t>(n.size());
  const std::int32_t* nn = data_of(n, count, "n");
  const std::int32_t* nv = data_of(nvar, count, "nvar");
  const double* p2 = data_of(rho2, count, "rho2");
  const double* a = data_of(alpha, count, "alpha");
  const double* p0 = data_of(rho2_null, count, "rho2_null");
  return run<1>(count, Cost::search, method, keep_reasons,
                [=](std::size_t i, const rhosq::Options& o) {
                  return Answers<1>{rhosq::power(nn[i], nv[i] - 1, p2[i], p0[i], a[i], o)};
                });
}

py::tuple sample_size(const In<std::int32_t>& nvar, const In<double>& rho2, const In<double>& alpha,
                      const In<double>& power, const In<double>& rho2_null,
                      const std::string& method, bool keep_reasons) {
  const std::size_t count = static_cast<std::size_t>(nvar.size());
  const std::int32_t* nv = data_of(nvar, count, "nvar");
  const double* p2 = data_of(rho2, count, "rho2");
  const double* a = data_of(alpha, count, "alpha");
  const double* pw = data_of(power, count, "power");
  const double* p0 = data_of(rho2_null, count, "rho2_null");
  return run<4>(count, Cost::search, method, keep_reasons,
                [=](std::size_t i, const rhosq::Options& o) {
                  return from_sample_size(rhosq::sample_size(nv[i] - 1, p2[i], p0[i], a[i], pw[i], o));
                });
}

py::tuple p_value(const In<double>& rsq, const In<std::int32_t>& n, const In<std::int32_t>& nvar,
                  bool keep_reasons) {
  const std::size_t count = static_cast<std::size_t>(rsq.size());
  const double* r = data_of(rsq, count, "rsq");
  const std::int32_t* nn = data_of(n, count, "n");
  const std::int32_t* nv = data_of(nvar, count, "nvar");
  return run<1>(count, Cost::cheap, "exact", keep_reasons,
                [=](std::size_t i, const rhosq::Options&) {
                  return Answers<1>{rhosq::p_value(r[i], nn[i], nv[i] - 1)};
                });
}

}  // namespace

// The result of an analysis in a sentence of a report (rhosq/report.hpp),
// for one set of scalars: (text, status name, message).
py::tuple report(double rsq, std::int32_t n, std::int32_t predictors, double conf,
                 double rho2_null, const std::string& method) {
  rhosq::Options options;
  options.method = method_of(method);
  const rhosq::Report r = [&] {
    py::gil_scoped_release unlocked;
    return rhosq::report(rsq, n, predictors, conf, rho2_null, options);
  }();
  return py::make_tuple(r.text, rhosq::status_name(r.status), r.message);
}

PYBIND11_MODULE(_core, m) {
  m.doc() = "Array kernels of rhosq (use the functions of the rhosq package)";
  m.attr("library_version") = rhosq::version();
  py::list names;
  for (int s = 0; s <= static_cast<int>(rhosq::Status::cancelled); ++s) {
    names.append(rhosq::status_name(static_cast<rhosq::Status>(s)));
  }
  m.attr("status_names") = names;
  m.def("set_num_threads", [](unsigned k) { thread_count.store(std::max(1u, k)); });
  m.def("get_num_threads", [] { return thread_count.load(); });
  m.def("cdf", &at_point<&rhosq::cdf, Cost::cheap>);
  m.def("sf", &at_point<&rhosq::sf, Cost::cheap>);
  m.def("pdf", &at_point<&rhosq::pdf, Cost::cheap>);
  m.def("logpdf", &at_point<&rhosq::logpdf, Cost::cheap>);
  m.def("logcdf", &at_point<&rhosq::logcdf, Cost::cheap>);
  m.def("logsf", &at_point<&rhosq::logsf, Cost::cheap>);
  m.def("quantile", &at_point<&rhosq::quantile, Cost::search>);
  m.def("isf", &at_point<&rhosq::isf, Cost::search>);
  m.def("mean", &moment<&rhosq::mean>);
  m.def("variance", &moment<&rhosq::variance>);
  m.def("interval", &interval);
  m.def("power", &power);
  m.def("sample_size", &sample_size);
  m.def("p_value", &p_value);
  m.def("report", &report);
}
