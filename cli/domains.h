// The allowed values of the command-line tool's options and the words of
// its error messages, kept in one table (domains.cpp) so that every front
// end that repeats them (the browser calculator) can copy them exactly.
//
// A message line is "SUBJECT: TEXT": the subject is the option and the
// offending value ("--rsq 1.3"), the text says what is allowed ("must be
// between 0 and 1").  Texts may hold placeholders in braces, filled in by
// message() from a Fill.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <rhosq/grid.hpp>

namespace cli {

enum class Message {
  // domains of the tool's own settings (those of the questions' inputs
  // are the library's)
  digits,           // a whole number from 1 to 17
  threads,          // a whole number from 1 to 1024
  // the form of values
  malformed_number, // not a number (where a single number is expected)
  // the choice of options
  required,
  predictors_and_nvar,
  two_methods,      // two of --method, --exact, --fast
  method,           // exact, batch or fast
  format,
  output,           // an empty file name
  // the request file of batch
  unknown_column,
  duplicate_column,
  no_question_column,
  field_count,
  cannot_read,
  unclosed_quote,   // a quoted field that the line ends in
  after_quote,      // text between a closing quote and the separator
  line_too_long,    // a line of more than kMaxLineBytes
  file_too_long,    // a file of more than kMaxFileBytes
  too_many_requests,// more requests than kMaxRows
  // the run
  out_of_memory,
};

// The most rows one run computes: the largest grid.
inline constexpr double kMaxRows = rhosq::kLargestGrid;

// The longest line and the longest file a batch reads; a longer line is
// refused on its own row, a longer file as a whole.  Neither is held
// beyond its limit.
inline constexpr std::size_t kMaxLineBytes = 65'536;
inline constexpr std::size_t kMaxFileBytes = 268'435'456;   // 256 MiB

// The values a message names.
struct Fill {
  long long fields = 0;   // {fields}
  long long header = 0;   // {header}
  std::string columns;    // {columns}
};

// The text of a message, placeholders filled in.
std::string message(Message id, const Fill& fill = {});

// Whether a value is in the domain of `id` (digits or threads).
bool in_domain(Message id, double value);

// The error that ends a run with exit status 2 and the line
// "rhosq: WHAT" on standard error, followed by the lines of `usage` (how
// the command is used and where its help is) where the command line itself
// was not understood.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what, std::string usage = {})
      : std::runtime_error(what), usage_(std::move(usage)) {}
  const std::string& usage() const { return usage_; }

 private:
  std::string usage_;
};

// "SUBJECT: TEXT" as an exception.
UsageError usage_error(std::string_view subject, Message id, const Fill& fill = {});

}  // namespace cli
