// The batch console: records with a line-control character.
//
// A record never ends its own line: the line end is written by the control
// character of the next record that is not a continuation, or by stop().
// Each record, its control output included, goes out in one write and is
// flushed at once, so progress shows while a search runs; records held and
// replayed together go out in one write.  The stream is put in binary mode
// (on Windows), so that CR LF goes out as CR LF.
//
// A console that cannot be written (a pipe whose reader has gone, a full
// device) must not cost the run its results: from the first failed write on
// nothing more is sent to it, the run goes on to write and close QZ.OUT,
// and the normal end of the run, stop(), then ends it with the write error
// instead.
#include "runtime/line_console.h"

#include <string>

#include "runtime/fatal.h"
#include "runtime/posix_io.h"

namespace rt {

namespace {

constexpr char kBlank = ' ';
constexpr const char* kWriteError = "F6601";
constexpr const char* kConsoleName = "stdout";

// What the control character emits before the rest of the record.
std::string_view control_output(char control, bool line_open) {
  switch (control) {
    case '0': return line_open ? "\r\n\r\n" : "\r\n";
    case '1': return "\r\n\f\b \r";
    case '+': return "\r";
    default: return line_open ? "\r\n" : "";
  }
}

}  // namespace

LineConsole::LineConsole(std::FILE* out) : out_(out) { os::binary_stream(out_); }

void LineConsole::render(std::string& output, std::string_view text, bool advance) {
  if (continue_) {
    output += text;
  } else {
    const char control = text.empty() ? kBlank : text.front();
    output += control_output(control, line_open_);
    if (!text.empty()) output += text.substr(1);
  }
  line_open_ = true;
  continue_ = !advance;
  any_record_ = true;
}

void LineConsole::emit(const std::string& output) {
  if (failed_) return;
  const std::size_t written = std::fwrite(output.data(), 1, output.size(), out_);
  if (std::fflush(out_) != 0 || written != output.size()) failed_ = true;
}

void LineConsole::record(std::string_view text, bool advance) {
  std::string output;
  render(output, text, advance);
  emit(output);
}

void LineConsole::replay(std::span<const HeldRecord> held) {
  if (held.empty()) return;
  std::string output;
  for (const HeldRecord& record : held) render(output, record.text, record.advance);
  emit(output);
}

void LineConsole::stop() {
  std::string output;
  if (line_open_) output += "\r\n";
  output += " \r\n";
  if (any_record_) output += "\r\n";
  emit(output);
  line_open_ = false;
  continue_ = false;
  any_record_ = false;
  if (failed_) file_error(FileOp::Write, kWriteError, kConsoleName, "cannot write console");
}

void LineConsole::reset(std::FILE* out) {
  out_ = out;
  os::binary_stream(out_);
  line_open_ = false;
  continue_ = false;
  any_record_ = false;
  failed_ = false;
}

}  // namespace rt
