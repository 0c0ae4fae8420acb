#include "output.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>
#include <rhosq/questions.hpp>

namespace cli {
namespace {

// A table holds this many rows to fit its columns to them; a longer table
// streams the rest in columns as wide as the widest value they can take.
constexpr std::size_t kHeldRows = 100'000;
constexpr int kTableDigits = 6;
constexpr std::size_t kFlushBytes = 1 << 16;
constexpr const char* kGap = "  ";

std::string fixed_digits(double x, int digits) { return rhosq::number_text(x, digits); }

// A message on one line: its line breaks become blanks.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

// A cell with no value: none, or a number that is NaN (a result the library
// gives beside "ok" where there is none, as the power below the first size
// tried).
bool empty(const Cell& cell) {
  return cell.kind == Cell::Kind::none || (cell.kind == Cell::Kind::number && std::isnan(cell.number));
}

std::string csv_quoted(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string shortest(double x) { return rhosq::number_text(x); }

Writer::Writer(Format format, std::vector<Column> columns, std::optional<int> digits,
               std::FILE* out)
    : format_(format), columns_(std::move(columns)), digits_(digits), out_(out) {
  if (format_ == Format::table && !digits_) digits_ = kTableDigits;
  if (format_ == Format::csv || format_ == Format::tsv) {
    const char separator = format_ == Format::csv ? ',' : '\t';
    std::string header;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (c > 0) header += separator;
      header += columns_[c].name;
    }
    emit(header + "\n");
  } else if (format_ == Format::json) {
    emit("[");
  }
}

std::string Writer::field(const Column& column, const Cell& cell) const {
  if (empty(cell)) return format_ == Format::table ? "-" : "";
  if (cell.kind == Cell::Kind::text) {
    return format_ == Format::csv ? csv_quoted(one_line(cell.text)) : one_line(cell.text);
  }
  if (column.kind == Column::Kind::integer) return fixed_digits(cell.number, 17);
  if (cell.echo || !digits_) return shortest(cell.number);
  return fixed_digits(cell.number, *digits_);
}

void Writer::write(const Row& row) {
  ++rows_;
  if (format_ == Format::json) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      const Column& column = columns_[c];
      const Cell& cell = row[c];
      if (empty(cell)) {
        object[column.name] = nullptr;
      } else if (cell.kind == Cell::Kind::text) {
        object[column.name] = one_line(cell.text);
      } else if (column.kind == Column::Kind::integer) {
        object[column.name] = static_cast<long long>(cell.number);
      } else if (cell.echo || !digits_) {
        object[column.name] = cell.number;
      } else {
        object[column.name] = std::strtod(fixed_digits(cell.number, *digits_).c_str(), nullptr);
      }
    }
    // Bytes that are not UTF-8 (from a batch file) become U+FFFD.
    emit((rows_ == 1 ? "\n  " : ",\n  ") +
         object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    return;
  }
  if (format_ == Format::table) {
    std::vector<std::string> fields;
    for (std::size_t c = 0; c < columns_.size(); ++c) fields.push_back(field(columns_[c], row[c]));
    held_.push_back(std::move(fields));
    if (held_.size() >= kHeldRows) table_flush();
    return;
  }
  const char separator = format_ == Format::csv ? ',' : '\t';
  std::string line;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (c > 0) line += separator;
    line += field(columns_[c], row[c]);
  }
  emit(line + "\n");
}

// Writes the held rows of a table; the first time, the heading too, and
// fixes the widths: those of the held rows when they are all, otherwise
// also the widest value a column can take.
void Writer::table_flush() {
  const bool first = widths_.empty();
  if (first) {
    for (const Column& column : columns_) widths_.push_back(column.name.size());
    for (const auto& fields : held_) {
      for (std::size_t c = 0; c < fields.size(); ++c) {
        widths_[c] = std::max(widths_[c], fields[c].size());
      }
    }
    if (held_.size() >= kHeldRows) {
      for (std::size_t c = 0; c < columns_.size(); ++c) {
        std::size_t widest = columns_[c].width;
        if (columns_[c].kind == Column::Kind::real && !columns_[c].input) {
          widest = std::size_t(*digits_) + 6;   // "0.000" + digits or "d.ddde-300"
        }
        widths_[c] = std::max(widths_[c], widest);
      }
    }
  }
  auto line = [&](const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t c = 0; c < fields.size(); ++c) {
      const bool last = c + 1 == fields.size();
      const std::size_t pad = widths_[c] > fields[c].size() ? widths_[c] - fields[c].size() : 0;
      if (c > 0) text += kGap;
      if (columns_[c].kind == Column::Kind::integer) {
        text += std::string(pad, ' ') + fields[c];
      } else {
        text += fields[c];
        if (!last) text += std::string(pad, ' ');
      }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    emit(text + "\n");
  };
  if (first) {
    std::vector<std::string> heading;
    for (const Column& column : columns_) heading.push_back(column.name);
    line(heading);
  }
  for (const auto& fields : held_) line(fields);
  held_.clear();
}

void Writer::emit(const std::string& text) {
  pending_ += text;
  if (pending_.size() >= kFlushBytes) write_pending();
}

void Writer::write_pending() {
  errno = 0;
  if (std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size() && error_ == 0) {
    error_ = errno != 0 ? errno : EIO;
  }
  pending_.clear();
}

bool Writer::finish() {
  if (format_ == Format::table) {
    table_flush();
  } else if (format_ == Format::json) {
    emit(rows_ == 0 ? "]\n" : "\n]\n");
  }
  write_pending();
  errno = 0;
  if ((std::fflush(out_) != 0 || std::ferror(out_)) && error_ == 0) error_ = errno != 0 ? errno : EIO;
  return error_ == 0;
}

}  // namespace cli
