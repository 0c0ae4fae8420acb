// Errors that end the run.
//
// Every report is an empty line and two lines, each ended by LF:
//
//   run-time error M6202: MATH
//   - log: SING error
//
//   run-time error F6501: READ(QZ.INP)
//   - end of file encountered
//
// What ends the run is replaceable per thread.  The batch program installs
// report_and_exit (end_run.h): the report goes to standard error and the
// process ends with exit status 1, nothing more reaching standard output.
// A thread with no ending installed (the library's callers, the fuzz
// target) gets the report as the exception RunEnded, which unwinds the
// routines to whoever called them; the routines hold nothing that needs
// releasing on the way.
#pragma once

#include <string>

namespace rt {

enum class MathError { Domain, Sing, Overflow };   // M6201, M6202, M6203
enum class FileOp { Read, Open, Write, Close };

// `function` is the name shown in the report: "log", "log10", "exp", "sqrt"
// or "** ".
[[noreturn]] void math_error(MathError kind, const char* function);

// `number` is the error number shown after "run-time error " (for example
// "F6501"), `file` the file name, `reason` the text after "- ".
[[noreturn]] void file_error(FileOp op, const char* number, const char* file,
                             const char* reason);

// The ending of a run after an error report.  It must not return.
using RunEnding = void (*)(const char* report);

// The report of a run that ended on a thread without an ending installed.
struct RunEnded {
  std::string report;   // the finished report, its leading empty line included
};

// Installs an ending on the calling thread for the scope's lifetime.
class EndingScope {
 public:
  explicit EndingScope(RunEnding ending);
  ~EndingScope();
  EndingScope(const EndingScope&) = delete;
  EndingScope& operator=(const EndingScope&) = delete;

 private:
  RunEnding previous_;
};

// Hands a finished report to this thread's ending; throws RunEnded when
// there is none (or it returns).  The only way out of a run besides the
// normal stop.
[[noreturn]] void end_run_with_report(const char* report);

}  // namespace rt
