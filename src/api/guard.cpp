// The frame of every library call (see guard.h).
#include "api/guard.h"

#include <string_view>

#include "api/arguments.h"
#include "runtime/console.h"
#include "runtime/fatal.h"

namespace rhosq::detail {

namespace {

constexpr double kDefaultSeconds = 60.0;   // Options::max_seconds = 0

struct Cancelled {};

struct TimeUp {
  double seconds;
};

// Checks the deadline at each console record and hands the record, without
// its leading line-control blank, to the caller's callback if there is one.
class CallConsole final : public rt::Console {
 public:
  CallConsole(const std::function<bool(const Progress&)>& callback, const Deadline& deadline)
      : callback_(callback), deadline_(deadline) {}

  void record(std::string_view text, bool) override {
    deadline_.check();
    if (!callback_) return;
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    Progress::Kind kind = Progress::Kind::search_step;
    if (text == ".") {
      kind = Progress::Kind::series_terms;
    } else if (text.starts_with("ITERATING")) {
      kind = Progress::Kind::search_start;
    }
    if (!callback_(Progress{kind, text})) throw Cancelled{};
  }

 private:
  const std::function<bool(const Progress&)>& callback_;
  const Deadline& deadline_;
};

// The report without its leading empty line and final line end.
std::string report_text(std::string_view report) {
  while (!report.empty() && report.front() == '\n') report.remove_prefix(1);
  while (!report.empty() && report.back() == '\n') report.remove_suffix(1);
  return std::string(report);
}

}  // namespace

Deadline::Deadline(const Options& options)
    : seconds_(options.max_seconds == 0.0 ? kDefaultSeconds : options.max_seconds),
      end_(std::chrono::steady_clock::time_point::max()) {
  // Beyond a day the bound is taken as none (and no time point overflows).
  constexpr double kLongestSeconds = 86400.0;
  if (seconds_ <= kLongestSeconds) {
    end_ = std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(seconds_));
  }
}

void Deadline::check() const {
  if (std::chrono::steady_clock::now() >= end_) throw TimeUp{seconds_};
}

std::optional<Failure> guarded(const Options& options,
                               const std::function<void(const Deadline&)>& body) {
  const Deadline deadline(options);
  CallConsole console(options.progress, deadline);
  const rt::ConsoleScope console_scope(console);
  const rt::EndingScope no_ending(nullptr);
  try {
    body(deadline);
  } catch (const rt::RunEnded& ended) {
    return Failure{Status::math_error, report_text(ended.report)};
  } catch (const Cancelled&) {
    return Failure{Status::cancelled, "cancelled by the progress callback"};
  } catch (const TimeUp& up) {
    return Failure{Status::iteration_limit,
                   "the call reached its time limit of " + number_text(up.seconds) + " s"};
  }
  return std::nullopt;
}

}  // namespace rhosq::detail
