/*
 * Turns a stream of requests into one string of the lines worth keeping plus a table of offsets
 * into it, and cuts one such line into fields. read_batch_file appends each line to the end of
 * that string piece by piece; its end_line then either records the line or cuts the string back to
 * where the line began. split_fields needs only a line's text and keeps no state, so a caller may
 * split the same line again.
 */
#include "batch_file.h"

#include <algorithm>

#include "echo.h"

namespace cli {
namespace {

constexpr std::size_t kPieceBytes = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A tab is a blank here and may also be the separator, so split_fields tests for the separator
// before it skips a blank; otherwise the empty fields of a tab-separated line would vanish.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

static_assert(kMaxFileBytes < (std::uint64_t(1) << 32), "a FileLine holds its offsets in 32 bits");

BatchFile read_batch_file(std::istream& in, std::string_view path) {
  const std::string subject = "batch " + echo(path);
  BatchFile file;
  std::size_t number = 1, total = 0;
  std::size_t begin = 0;       // of the line being read, in file.text
  bool too_long = false;
  // Ends the line being read: keeps it when it counts, else takes it back.
  auto end_line = [&] {
    std::string_view line = std::string_view(file.text).substr(begin);
    if (number == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view bare = trimmed(line);
    // A line over the limit is recorded even if it began with '#', since its text is already gone.
    if (too_long || (!bare.empty() && bare.front() != '#')) {
      // The header is in lines too, so this test lets in kMaxRows requests besides it.
      if (file.lines.size() > std::size_t(kMaxRows)) throw usage_error(subject, Message::too_many_requests);
      // A byte-order mark stays in file.text before the header, so start can be 3 past begin.
      const std::size_t start = too_long ? begin : std::size_t(line.data() - file.text.data());
      file.lines.push_back({std::uint32_t(number), std::uint32_t(start),
                            std::uint32_t(too_long ? 0 : line.size()), too_long});
      if (too_long) file.text.resize(begin);
      else file.text.resize(start + line.size());
    } else {
      file.text.resize(begin);
    }
    begin = file.text.size();
    too_long = false;
    ++number;
  };
  std::string piece(kPieceBytes, '\0');
  while (in.read(piece.data(), std::streamsize(piece.size())) || in.gcount() > 0) {
    const std::size_t got = std::size_t(in.gcount());
    total += got;
    if (total > kMaxFileBytes) throw usage_error(subject, Message::file_too_long);
    for (std::size_t at = 0; at < got;) {
      std::size_t end = std::string_view(piece.data(), got).find('\n', at);
      const bool line_ends = end != std::string_view::npos;
      if (!line_ends) end = got;
      if (!too_long) {
        file.text.append(piece, at, end - at);
        // The CR of a CR LF line end does not count against the limit.
        const std::size_t size = file.text.size() - begin;
        // One byte over is let through only while it is a CR; if more of the line follows, the
        // size passes kMaxLineBytes + 1 and the line is dropped.
        if (size > kMaxLineBytes + 1 || (size == kMaxLineBytes + 1 && file.text.back() != '\r')) {
          too_long = true;
          file.text.resize(begin);
        }
      }
      if (line_ends) end_line();
      at = end + 1;
    }
  }
  if (in.bad()) throw usage_error(subject, Message::cannot_read);
  if (begin < file.text.size() || too_long) end_line();
  return file;
}

// An empty field is still a field: "a," gives "a" and "", and an empty line gives one empty field.
Fields split_fields(std::string_view line, char separator) {
  Fields split;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && line[at] != separator && blank(line[at])) ++at;
    std::string field;
    if (at < line.size() && line[at] == '"') {
      for (++at;; ++at) {
        if (at == line.size()) {
          split.error = Message::unclosed_quote;
          split.error_at = split.fields.size();
          return split;
        }
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            ++at;
          } else {
            break;
          }
        }
        field += line[at];
      }
      ++at;
      while (at < line.size() && line[at] != separator && blank(line[at])) ++at;
      if (at < line.size() && line[at] != separator) {
        split.error = Message::after_quote;
        split.error_at = split.fields.size();
        return split;
      }
    } else {
      const std::size_t end = std::min(line.find(separator, at), line.size());
      field = trimmed(line.substr(at, end - at));
      at = end;
    }
    split.fields.push_back(std::move(field));
    if (at == line.size()) return split;
    ++at;   // the separator
  }
}

}  // namespace cli
