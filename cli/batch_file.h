// The lines of a file of requests and their fields.  The file is read in
// pieces and held as the text of the lines that count (not empty, not a
// comment): a line longer than kMaxLineBytes is kept as a mark only, and
// reading ends with an error past kMaxFileBytes or kMaxRows requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domains.h"

namespace cli {

// Each of kMaxRows lines in 16 bytes: a file within kMaxFileBytes has
// fewer than 2^32 lines and bytes.
struct FileLine {
  std::uint32_t number;        // in the file, from 1
  std::uint32_t begin, size;   // its text in BatchFile::text, line end excluded
  bool too_long;               // longer than kMaxLineBytes: no text kept
};

struct BatchFile {
  std::string text;                // the lines that count, one after another
  std::vector<FileLine> lines;     // the header first, then the requests
  std::string_view line(const FileLine& line) const {
    return std::string_view(text).substr(line.begin, line.size);
  }
};

// Reads `in` to its end: skips a UTF-8 byte-order mark at the start, empty
// lines and lines whose first character other than a blank is '#', and
// drops a CR before a line end.  Throws UsageError ("batch PATH: ...")
// for a file that cannot be read, is longer than kMaxFileBytes or holds
// more than kMaxRows requests.
BatchFile read_batch_file(std::istream& in, std::string_view path);

// The fields of a line split at `separator`.  A field is trimmed of blanks;
// one that starts with a double quote ends at the next lone one, "" inside
// it standing for a quote; elsewhere a quote is a character like any other.
// `error`: the quote is not closed, or text follows the closing quote, in
// field `error_at` (the fields before it are split).
struct Fields {
  std::vector<std::string> fields;
  std::optional<Message> error;
  std::size_t error_at = 0;
};
Fields split_fields(std::string_view line, char separator);

}  // namespace cli
