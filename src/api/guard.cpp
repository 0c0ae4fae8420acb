// The frame of every library call (see guard.h).
#include "api/guard.h"

#include <string_view>

#include "runtime/console.h"
#include "runtime/fatal.h"

namespace rhosq::detail {

namespace {

struct Cancelled {};

class SilentConsole final : public rt::Console {
 public:
  void record(std::string_view, bool) override {}
};

// Hands each console record to the caller's callback, without its leading
// line-control blank.
class ProgressConsole final : public rt::Console {
 public:
  explicit ProgressConsole(const std::function<bool(const Progress&)>& callback)
      : callback_(callback) {}

  void record(std::string_view text, bool) override {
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
};

// The report without its leading empty line and final line end.
std::string report_text(std::string_view report) {
  while (!report.empty() && report.front() == '\n') report.remove_prefix(1);
  while (!report.empty() && report.back() == '\n') report.remove_suffix(1);
  return std::string(report);
}

}  // namespace

std::optional<Failure> guarded(const Options& options, const std::function<void()>& body) {
  SilentConsole silent;
  ProgressConsole progress(options.progress);
  rt::Console& console = options.progress ? static_cast<rt::Console&>(progress) : silent;
  const rt::ConsoleScope console_scope(console);
  const rt::EndingScope no_ending(nullptr);
  try {
    body();
  } catch (const rt::RunEnded& ended) {
    return Failure{Status::math_error, report_text(ended.report)};
  } catch (const Cancelled&) {
    return Failure{Status::cancelled, "cancelled by the progress callback"};
  }
  return std::nullopt;
}

}  // namespace rhosq::detail
