// The tables the tool writes: aligned columns with headings for a person
// (table), or CSV, TSV and JSON for a script.  Every row has the same
// columns; a value that is not valid is "-" in a table, an empty field in
// CSV and TSV and null in JSON, never a number.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace cli {

enum class Format { table, csv, tsv, json };

struct Column {
  enum class Kind { integer, real, text };
  std::string name;
  Kind kind;
  bool input;              // of echoed inputs
  std::size_t width = 0;   // the widest text the column can take (table)
};

// One field: nothing (not valid or not used), a number or a text.  An
// echoed input is written in full, a result to the digits asked for.
struct Cell {
  enum class Kind { none, number, text };
  Kind kind = Kind::none;
  double number = 0;
  std::string text;
  bool echo = false;
  static Cell of(double x) { return {Kind::number, x, {}, false}; }
  static Cell of(std::string s) { return {Kind::text, 0, std::move(s), false}; }
  static Cell input(double x) { return {Kind::number, x, {}, true}; }
};
using Row = std::vector<Cell>;

// The shortest decimal that reads back as the same double ("0.3",
// "3000000000", "1e-05").
std::string shortest(double x);

class Writer {
 public:
  // `digits`: significant digits of the results (inputs are always written
  // in full); none: 6 for a table, in full for the others.
  Writer(Format format, std::vector<Column> columns, std::optional<int> digits, std::FILE* out);
  void write(const Row& row);
  // Ends the output and flushes it; false when it could not all be
  // written, error() then saying why.
  bool finish();
  // The errno of the first write that failed (EIO when it set none); 0: none.
  int error() const { return error_; }

 private:
  std::string field(const Column& column, const Cell& cell) const;
  void table_flush();
  void emit(const std::string& text);
  void write_pending();

  Format format_;
  std::vector<Column> columns_;
  std::optional<int> digits_;
  std::FILE* out_;
  std::string pending_;                          // bytes not yet written
  std::vector<std::vector<std::string>> held_;   // table rows held for their widths
  std::vector<std::size_t> widths_;              // fixed once the table streams
  std::size_t rows_ = 0;
  int error_ = 0;
};

}  // namespace cli
