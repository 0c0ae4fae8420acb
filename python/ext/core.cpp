// The array kernel of the rhosq Python package
//
// The package's functions are made from the library's description of its
// questions (rhosq::questions()), which this module hands to Python as
// plain data.  One kernel, ask(), answers any question for many rows: it
// takes one flat array per input (all of one length, or of length one for
// an input that is the same in every row), asks the library row by row
// (rhosq::ask, which checks every input and words every message), and
// returns for every row and result the value, the status code and the
// refined flag, with the reasons of the results that are not valid.  The
// library does all the mathematics and all the checks; this file only
// moves numbers.
//
// The interpreter's lock is released while the rows are computed: a short
// array on the calling thread, a longer one on the library's pool
// (rhosq::for_rows) in blocks of consecutive rows.  The calling
// thread looks for Ctrl-C every 50 ms, taking the lock back for the look;
// on one, no row is started any more, the rows being computed stop at
// their next progress report, and the call raises KeyboardInterrupt.  The
// questions of one result taken at a point for n, k and rho2 (cdf, sf,
// quantile, ...) are asked of their library function directly, after the
// same check as rhosq::ask, so that a row costs no allocation.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "rhosq/questions.hpp"
#include "rhosq/report.hpp"
#include "rhosq/rhosq.hpp"
#include "rhosq/rows.hpp"

namespace py = pybind11;

namespace {

constexpr int kSignalPollMs = 50;
constexpr std::size_t kMostInputs = 16;
constexpr double kSmallWorkSeconds = 2e-3;   // less than starting the threads
constexpr double kBlockSeconds = 2e-4;
constexpr std::size_t kBlocksPerThread = 16;
constexpr std::size_t kLargestBlock = 256;

std::atomic<unsigned> thread_count{std::max(1u, std::thread::hardware_concurrency())};

constexpr std::pair<const char*, rhosq::Method> kMethods[] = {
    {"exact", rhosq::Method::exact}, {"batch", rhosq::Method::batch}, {"fast", rhosq::Method::fast}};

rhosq::Method method_of(const std::string& name) {
  for (const auto& [text, method] : kMethods) {
    if (name == text) return method;
  }
  throw py::value_error("internal: method '" + name + "' is not known");
}

py::str text(std::string_view s) { return py::str(s.data(), s.size()); }

// The description of every question, in the shape of the command-line
// tool's `questions --format json`.
py::list describe_questions() {
  py::list all;
  for (const rhosq::Question& q : rhosq::questions()) {
    py::list aliases, inputs, results, statuses;
    for (std::string_view a : q.aliases) aliases.append(text(a));
    for (const rhosq::Input& in : q.inputs) {
      py::dict d;
      d["name"] = text(in.name);
      d["label"] = text(in.label);
      d["meaning"] = text(in.meaning);
      d["domain"] = rhosq::domain_name(in.domain);
      d["whole"] = rhosq::whole_domain(in.domain);
      d["default"] = in.fallback ? py::object(py::float_(*in.fallback)) : py::object(py::none());
      inputs.append(d);
    }
    for (const rhosq::Output& out : q.results) {
      py::dict d;
      d["name"] = text(out.name);
      d["meaning"] = text(out.meaning);
      d["whole"] = out.whole;
      results.append(d);
    }
    for (rhosq::Status s : q.statuses) statuses.append(rhosq::status_name(s));
    py::dict d;
    d["name"] = text(q.name);
    d["aliases"] = aliases;
    d["title"] = text(q.title);
    d["help"] = text(q.help);
    d["exact_only"] = q.exact_only;
    d["example"] = text(q.example);
    d["inputs"] = inputs;
    d["results"] = results;
    d["statuses"] = statuses;
    all.append(d);
  }
  return all;
}

// Each domain's rule for each method, as it follows "must be".
py::dict describe_domains() {
  py::dict domains;
  for (rhosq::Domain domain : rhosq::domains()) {
    py::dict rules;
    for (const auto& [name, method] : kMethods) rules[name] = rhosq::domain_rule(domain, method);
    domains[rhosq::domain_name(domain)] = rules;
  }
  return domains;
}

// The library function of a question of one result taken at a point for
// n, k and rho2 (its inputs exactly these, in this order), or nullptr.
using PointFunction = rhosq::Value (*)(double, int, int, double, const rhosq::Options&);

PointFunction point_function(const rhosq::Question& q) {
  static constexpr std::pair<std::string_view, PointFunction> kPointFunctions[] = {
      {"cdf", &rhosq::cdf},       {"sf", &rhosq::sf},           {"pdf", &rhosq::pdf},
      {"logcdf", &rhosq::logcdf}, {"logsf", &rhosq::logsf},     {"logpdf", &rhosq::logpdf},
      {"quantile", &rhosq::quantile}, {"isf", &rhosq::isf}};
  const bool shaped = q.results.size() == 1 && q.inputs.size() == 4 &&
                      q.inputs[1].name == "n" && q.inputs[2].name == "predictors" &&
                      q.inputs[3].name == "rho2";
  if (!shaped) return nullptr;
  for (const auto& [name, function] : kPointFunctions) {
    if (q.name == name) return function;
  }
  return nullptr;
}

// Whether a question is answered by a search, each row taking up to
// seconds: the pool takes such rows one at a time from the start.  Any
// other question is timed on its first row (see ask).
bool is_search(const rhosq::Question& q) {
  static constexpr std::string_view kSearches[] = {"quantile", "isf", "interval", "power",
                                                   "sample_size"};
  return std::find(std::begin(kSearches), std::end(kSearches), q.name) != std::end(kSearches);
}

using In = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The answers to one question for `count` rows of inputs.
class Rows {
 public:
  Rows(const rhosq::Question& q, const std::vector<In>& inputs, std::size_t count,
       rhosq::Method method, bool full)
      : q_(q),
        width_(q.inputs.size()),
        results_(q.results.size()),
        count_(count),
        full_(full),
        direct_(point_function(q)),
        threads_(thread_count.load()),
        found_(rhosq::row_slots(threads_)),
        value_({count, results_}),
        status_({count, results_}),
        refined_({count, results_}) {
    if (inputs.size() != width_ || width_ > kMostInputs) {
      throw py::value_error("internal: " + std::string(q.name) + " takes " +
                            std::to_string(width_) + " inputs");
    }
    for (std::size_t i = 0; i < width_; ++i) {
      const std::size_t size = std::size_t(inputs[i].size());
      if (inputs[i].ndim() != 1 || (size != count && size != 1)) {
        throw py::value_error("internal: input " + std::string(q.inputs[i].name) +
                              " has the wrong length");
      }
      column_[i] = inputs[i].data();
      step_[i] = size == 1 ? 0 : 1;
    }
    options_.method = method;
    value_at_ = value_.mutable_data();
    status_at_ = status_.mutable_data();
    refined_at_ = refined_.mutable_data();
  }

  // (value, status, refined, reasons): value, status and refined arrays of
  // count x results; reasons a list of (flat index row * results + result,
  // message, input, rule) in rising order, all of them with `full`, else
  // only the first.  `input` and `rule` are the complaint's where the
  // library found an input outside its domain (input -1 for the method),
  // else -2 and "".
  py::tuple operator()() {
    {
      py::gil_scoped_release unlocked;
      share_out();
    }
    if (interrupted_) throw py::error_already_set();
    py::list listed;
    for (const Reason& r : reasons_) {
      listed.append(py::make_tuple(r.flat, r.message, r.input, r.rule));
    }
    return py::make_tuple(value_, status_, refined_, listed);
  }

 private:
  struct Reason {
    std::size_t flat;
    std::string message;
    int input;
    std::string rule;
  };
  using Found = std::vector<std::pair<std::size_t, std::string>>;   // (flat index, message)

  // The first row on the calling thread, timed (but the searches' rows all
  // go to the pool): where the others take little time they follow it
  // there; else the pool takes them in blocks of about kBlockSeconds, at
  // most kLargestBlock rows, and few enough that every thread gets
  // kBlocksPerThread of them.
  void share_out() {
    options_.progress = [this](const rhosq::Progress&) { return keep_going(); };
    const bool probe = count_ == 1 || !is_search(q_);
    const auto start = std::chrono::steady_clock::now();
    if (probe) rows(0, std::min<std::size_t>(count_, 1), 0, true);
    const double first =
        probe ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              : kBlockSeconds;
    hand_on(0);
    const std::size_t done = probe ? 1 : 0;
    const std::size_t rest = count_ > done ? count_ - done : 0;
    if (probe && first * double(rest) < kSmallWorkSeconds) {
      for (std::size_t begin = 1; begin < count_ && !interrupted_; begin += kLargestBlock) {
        rows(begin, std::min(count_, begin + kLargestBlock), 0, true);
        hand_on(0);
      }
      return;
    }
    if (rest == 0 || interrupted_) return;
    const std::size_t block = std::clamp<std::size_t>(
        std::min(std::size_t(kBlockSeconds / std::max(first, 1e-9)),
                 rest / (std::size_t(threads_) * kBlocksPerThread)),
        1, kLargestBlock);
    options_.progress = [this](const rhosq::Progress&) {
      return !stop_.load(std::memory_order_relaxed);
    };
    rhosq::for_rows(
        (rest + block - 1) / block, threads_,
        [&](std::size_t b, std::size_t slot) {
          rows(done + b * block, std::min(count_, done + (b + 1) * block), slot, false);
        },
        [this](std::size_t, std::size_t slot) { hand_on(slot); },
        [this] { return keep_going(); }, kSignalPollMs);
  }

  // Rows begin .. end-1, their messages into found_[slot]; on the calling
  // thread looking for Ctrl-C between them, elsewhere watching the stop.
  void rows(std::size_t begin, std::size_t end, std::size_t slot, bool on_caller) {
    for (std::size_t row = begin; row < end; ++row) {
      if (on_caller ? !keep_going() : stop_.load(std::memory_order_relaxed)) return;
      answer(row, found_[slot]);
    }
  }

  void answer(std::size_t row, Found& found) {
    double in[kMostInputs];
    row_of(row, in);
    const std::span<const double> inputs(in, width_);
    const std::size_t at = row * results_;
    if (direct_ != nullptr) {
      rhosq::Value v;
      if (const auto complaint = rhosq::check(q_, inputs, options_.method)) {
        v = {std::numeric_limits<double>::quiet_NaN(), rhosq::Status::invalid_argument, false,
             complaint->message(q_)};
      } else {
        v = direct_(in[0], int(in[1]), int(in[2]), in[3], options_);
      }
      store(at, v, found);
      return;
    }
    rhosq::Answer a = rhosq::ask(q_, inputs, options_);
    for (std::size_t r = 0; r < results_; ++r) store(at + r, a.results[r], found);
  }

  void store(std::size_t flat, rhosq::Value& v, Found& found) {
    value_at_[flat] = v.value;
    status_at_[flat] = std::uint8_t(v.status);
    refined_at_[flat] = v.refined;
    if (!v.ok()) found.emplace_back(flat, std::move(v.message));
  }

  // On the calling thread, in the order of the rows: keeps the reasons of
  // a slot's rows (only the first of the call unless full), with the
  // complaint of an input outside its domain.
  void hand_on(std::size_t slot) {
    for (auto& [flat, message] : found_[slot]) {
      if (!full_ && !reasons_.empty()) break;
      Reason reason{flat, std::move(message), -2, {}};
      if (status_at_[flat] == std::uint8_t(rhosq::Status::invalid_argument)) {
        double in[kMostInputs];
        row_of(flat / results_, in);
        if (const auto complaint =
                rhosq::check(q_, std::span<const double>(in, width_), options_.method)) {
          reason.input = complaint->input;
          reason.rule = complaint->rule;
        }
      }
      reasons_.push_back(std::move(reason));
    }
    found_[slot].clear();
  }

  // On the calling thread, without the interpreter's lock: whether to go
  // on.  Ctrl-C is looked for at most every kSignalPollMs (taking the lock
  // may wait for another Python thread); on one, the rows stop.
  bool keep_going() {
    const auto now = std::chrono::steady_clock::now();
    if (interrupted_ || now - last_look_ < std::chrono::milliseconds(kSignalPollMs)) {
      return !interrupted_;
    }
    last_look_ = now;
    py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() != 0) {
      interrupted_ = true;
      stop_.store(true);
    }
    return !interrupted_;
  }

  void row_of(std::size_t row, double* out) const {
    for (std::size_t i = 0; i < width_; ++i) out[i] = column_[i][row * step_[i]];
  }

  const rhosq::Question& q_;
  const std::size_t width_, results_, count_;
  const bool full_;
  const PointFunction direct_;
  const unsigned threads_;
  const double* column_[kMostInputs] = {};
  std::size_t step_[kMostInputs] = {};
  rhosq::Options options_;
  std::vector<Found> found_;   // by slot, until handed on
  std::vector<Reason> reasons_;
  py::array_t<double> value_;
  py::array_t<std::uint8_t> status_;
  py::array_t<bool> refined_;
  double* value_at_;
  std::uint8_t* status_at_;
  bool* refined_at_;
  std::atomic<bool> stop_{false};   // set with interrupted_; the other threads watch it
  bool interrupted_ = false;        // calling thread only, as last_look_
  std::chrono::steady_clock::time_point last_look_ = std::chrono::steady_clock::now();
};

py::tuple ask(std::size_t question, const std::vector<In>& inputs, std::size_t count,
              const std::string& method, bool full) {
  const std::vector<rhosq::Question>& all = rhosq::questions();
  if (question >= all.size()) throw py::value_error("internal: no such question");
  return Rows(all[question], inputs, count, method_of(method), full)();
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
  m.doc() = "The array kernel of rhosq and the library's description of its questions "
            "(use the functions of the rhosq package)";
  m.attr("library_version") = rhosq::version();
  py::list statuses, methods;
  for (int s = 0; s <= static_cast<int>(rhosq::Status::cancelled); ++s) {
    statuses.append(rhosq::status_name(static_cast<rhosq::Status>(s)));
  }
  for (const auto& [name, method] : kMethods) methods.append(name);
  m.attr("status_names") = statuses;
  m.attr("methods") = methods;
  m.attr("questions") = describe_questions();
  m.attr("domains") = describe_domains();
  m.def("set_num_threads", [](unsigned k) { thread_count.store(std::max(1u, k)); });
  m.def("get_num_threads", [] { return thread_count.load(); });
  m.def("number_text", [](double x) { return rhosq::number_text(x); },
        "The library's shortest decimal text of a number");
  m.def("ask", &ask, py::arg("question"), py::arg("inputs"), py::arg("count"),
        py::arg("method"), py::arg("full"),
        "Answers question (its index) for count rows of inputs (value, status, refined, reasons)");
  m.def("report", &report, "The sentence of a report: (text, status, message)");
}
