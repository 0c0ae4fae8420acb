// The batch program's console: standard output with line control.
//
// Every console record begins with a line-control character, unless the
// previous record ended with the no-advance mark (its format ended with `\`),
// in which case the whole record is printed unchanged.  The control
// character is not printed; it emits, with LINE-OPEN set (something printed,
// its line end owed) or clear:
//
//   character            LINE-OPEN            clear
//   blank (and others)   CR LF                nothing
//   '0'                  CR LF CR LF          CR LF
//   '1'                  CR LF FF BS blank CR (either way)
//   '+'                  CR                   CR
//
// No line end follows a record: LINE-OPEN is set after every record.  The
// line end still owed at the end of the run is written by stop().  Output
// is flushed after every record, so progress shows as it is written, and
// after each replay of held records (the parallel batch's).  A failed write
// stops the output without ending the run; stop() reports it.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "runtime/console.h"

namespace rt {

class LineConsole final : public Console {
 public:
  explicit LineConsole(std::FILE* out);

  void record(std::string_view text, bool advance = true) override;
  // The held records' output goes out in one write.
  void replay(std::span<const HeldRecord> held) override;

  // The end of a normal run: the owed line end (if a line is open), one
  // blank and CR LF, and, when any record was written during the run, one
  // more CR LF.  When any write to the stream failed during the run (this
  // last one included), the run then ends with the write error report.
  void stop() override;

  // Starts afresh on `out` with both flags clear (for a new run).
  void reset(std::FILE* out);

 private:
  // Appends the record's output to `output` and sets the flags.
  void render(std::string& output, std::string_view text, bool advance);
  void emit(const std::string& output);

  std::FILE* out_;
  bool line_open_ = false;
  bool continue_ = false;
  bool any_record_ = false;
  bool failed_ = false;     // a write failed: nothing more is written
};

}  // namespace rt
