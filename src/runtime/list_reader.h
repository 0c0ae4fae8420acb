// Free-form (list-directed) reading of values.
//
// One read statement fills a list of variables, in order, from the text:
//   1. values are separated by blanks, tabs, a comma (with or without blanks
//      around it) or a line end;
//   2. a comma after a comma, or at the start of the values, is a null value:
//      the variable keeps its value;
//   3. r*c stands for r copies of c, r* for r null values (r > 0);
//   4. a slash ends the read: the variables not yet filled keep their values;
//   5. reading goes on over line ends, empty lines give no values, and a CR
//      ends the values of its line (anything from it to the LF is ignored);
//   6. once the list is filled the rest of the line is skipped;
//   7. an integer is an optional sign and decimal digits, or base#digits; a
//      real may be an integer, have a decimal point, and an exponent with E
//      or D;
//   8. a value that does not fit its variable, a zero repeat count, or the
//      end of the text before the list is filled is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace rt {

using ReadTarget = std::variant<std::int32_t*, double*>;

struct ReadError {
  const char* number = nullptr;   // nullptr: no error
  const char* reason = nullptr;
  explicit operator bool() const { return number != nullptr; }
};

class ListReader {
 public:
  explicit ListReader(std::string text);

  // One read statement.  On error the variables read so far keep their new
  // values and the returned error says why.
  ReadError read(std::span<const ReadTarget> targets);

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace rt
