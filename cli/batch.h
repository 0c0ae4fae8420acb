// A batch of requests read from a file: the columns of its result and,
// for each request, its row.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch_file.h"
#include "output.h"
#include "questions.h"

namespace cli {

struct Batch {
  BatchFile file;
  std::vector<std::string> names;           // of the header's columns
  std::size_t question_at;                  // the header's column of each
  std::vector<std::size_t> input_at;        //   (kAbsent when it has none)
  char separator;
  std::vector<Column> columns;              // of the result
  std::size_t status_at;                    // the result's status column
  std::size_t requests() const { return file.lines.size() - 1; }
  static constexpr std::size_t kAbsent = std::size_t(-1);
};

// Reads a file of requests (named `path` in errors) and lays out its
// result.  Throws UsageError for a file that cannot be read or is beyond
// its limits, and for a header that is no header.
Batch read_batch(std::istream& in, std::string_view path);

// The row of request `index` before its question is asked: the inputs
// echoed, and the question and its values where the request can be
// answered by `method`; otherwise the status "invalid argument" and why.
struct Prepared {
  Row row;
  const Question* question = nullptr;
  std::optional<Request> request;
};
Prepared prepare(const Batch& batch, std::size_t index, rhosq::Method method);

}  // namespace cli
