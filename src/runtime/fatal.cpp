// Reports of the errors that end the run.
//
// The report is an empty line, the line naming the error and the line giving
// its cause, each ended by LF; it is handed to the ending installed on the
// calling thread, or thrown as RunEnded where none is.
#include "runtime/fatal.h"

#include <cstdio>
#include <cstddef>

namespace rt {

namespace {

// Longest report: the fixed words, an error number, a file name and a
// reason, each far below this.
constexpr std::size_t kReportSize = 512;

const char* operation_name(FileOp op) {
  switch (op) {
    case FileOp::Read: return "READ";
    case FileOp::Open: return "OPEN";
    case FileOp::Write: return "WRITE";
    case FileOp::Close: return "CLOSE";
  }
  return "READ";
}

thread_local RunEnding installed_ending = nullptr;

}  // namespace

void math_error(MathError kind, const char* function) {
  const char* number = "M6201";
  const char* error = "DOMAIN error";
  if (kind == MathError::Sing) {
    number = "M6202";
    error = "SING error";
  } else if (kind == MathError::Overflow) {
    number = "M6203";
    error = "OVERFLOW error";
  }
  char report[kReportSize];
  std::snprintf(report, kReportSize, "\nrun-time error %s: MATH\n- %s: %s\n", number, function,
                error);
  end_run_with_report(report);
}

EndingScope::EndingScope(RunEnding ending) : previous_(installed_ending) {
  installed_ending = ending;
}

EndingScope::~EndingScope() { installed_ending = previous_; }

void end_run_with_report(const char* report) {
  if (installed_ending != nullptr) installed_ending(report);
  throw RunEnded{report};
}

void file_error(FileOp op, const char* number, const char* file, const char* reason) {
  char report[kReportSize];
  std::snprintf(report, kReportSize, "\nrun-time error %s: %s(%s)\n- %s\n", number,
                operation_name(op), file, reason);
  end_run_with_report(report);
}

}  // namespace rt
