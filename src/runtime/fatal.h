// Errors that end the run.
//
// Every report goes to standard error as an empty line and two lines, each
// ended by LF:
//
//   run-time error M6202: MATH
//   - log: SING error
//
//   run-time error F6501: READ(QZ.INP)
//   - end of file encountered
//
// after which the process ends with exit status 1.  Nothing more is written
// to standard output: the console's owed line end and the final stop line are
// not written.  Records already written to a file stay in it.
#pragma once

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

// Writes a finished report (its leading empty line included) to standard
// error and ends the process with exit status 1.  It is the only way out of
// a run besides the normal stop, and lives in a file of its own so that a
// program embedding whole runs (the fuzz target) can link its own ending.
[[noreturn]] void end_run_with_report(const char* report);

}  // namespace rt
