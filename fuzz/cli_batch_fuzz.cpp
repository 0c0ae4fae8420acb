// Fuzz target: the command-line tool's batch reader.
//
// An input is a file of requests.  It is read as `rhosq batch` reads it,
// every request's row prepared (without asking the library), and the rows
// written in every format to /dev/null.  Every input must end in rows or a
// UsageError (a crash, a sanitizer report or another exception is a
// finding), and:
//   - every row has the result's columns and its file line, in order;
//   - a row that can be answered has every value inside its domain;
//   - every text cell (echoes of the file, messages) is valid UTF-8
//     without control bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "batch.h"
#include "cli_fuzz_checks.h"

namespace {

using namespace cli;
using namespace cli_fuzz;

std::FILE* sink = nullptr;

void check_row(const Batch& batch, std::size_t index, const Prepared& prepared) {
  const Row& row = prepared.row;
  if (row.size() != batch.columns.size()) fail("row size", std::to_string(row.size()));
  if (row[0].number != double(batch.file.lines[index + 1].number)) fail("line number", "");
  for (const Cell& cell : row) {
    if (cell.kind == Cell::Kind::text) check_text(cell.text);
  }
  if (prepared.request) check_request(*prepared.question, *prepared.request);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sink = std::fopen("/dev/null", "w");
  return sink ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    const Batch batch = read_batch(in, "fuzz.csv");
    Writer table(Format::table, batch.columns, {}, sink), csv(Format::csv, batch.columns, {}, sink),
        tsv(Format::tsv, batch.columns, 3, sink), json(Format::json, batch.columns, {}, sink);
    for (std::size_t index = 0; index < batch.requests(); ++index) {
      const Prepared prepared = prepare(batch, index, rhosq::Method::exact);
      check_row(batch, index, prepared);
      for (Writer* writer : {&table, &csv, &tsv, &json}) writer->write(prepared.row);
    }
    for (Writer* writer : {&table, &csv, &tsv, &json}) writer->finish();
  } catch (const UsageError& error) {
    check_text(error.what());
  }
  return 0;
}
