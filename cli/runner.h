// Rows computed on several threads and handed on in order.  Each row is
// computed by one call on one thread, so its bits do not depend on the
// number of threads.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <rhosq/rhosq.hpp>

#include "output.h"

namespace cli {

// Computes rows 0 .. count-1 with compute(row) on `threads` threads of the
// library's pool of rows (rhosq/rows.hpp) and passes each to sink in the
// order of the rows, while a window of rows ahead of the last one passed
// is computed.
// With `progress`, shows a progress bar on standard error (rows done, rows
// in all, time left).  Ends early, after a whole row, on Ctrl-C; an
// exception of compute (out of memory) ends it too and is thrown here.
void run_rows(std::size_t count, unsigned threads, const std::function<Row(std::size_t)>& compute,
              const std::function<void(Row&&)>& sink, bool progress);

// What every subcommand takes besides its inputs.
struct Settings {
  Format format = Format::table;
  std::optional<int> digits;
  unsigned threads = 1;
  rhosq::Method method = rhosq::Method::exact;
  std::string output = "-";   // the file of the rows; "-": standard output
  bool quiet = false;         // no progress bar
  bool report = false;        // interval: a column with the sentence of a report
};

// The library's options for the settings: their method, and calls that
// end, cancelled, on Ctrl-C.
rhosq::Options library_options(const Settings& settings);

// Computes the rows and writes them in `columns` to the output of the
// settings (standard output, or a file replaced once it is whole), with a
// progress bar when standard error is a terminal and the settings are not
// quiet.  Returns the exit status: 0, or 1 when the output could not be
// opened or written.  On Ctrl-C, ends standard output after a whole row
// (a file is left as it was) and the process by the signal.
int write_rows(std::vector<Column> columns, std::size_t count,
               const std::function<Row(std::size_t)>& compute, const Settings& settings);

}  // namespace cli
