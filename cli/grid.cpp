/*
 * Wraps the library's grid functions so that their refusals become UsageError, with the library's
 * wording kept.
 */
#include "grid.h"

#include <string>

#include "domains.h"
#include "echo.h"

namespace cli {

std::vector<double> parse_values(std::string_view text, std::string_view subject) {
  rhosq::Values read = rhosq::parse_values(text);
  if (!read.ok()) throw UsageError(std::string(subject) + " " + echo(text) + ": " + read.error);
  return std::move(read.values);
}

rhosq::Grid make_grid(std::vector<std::vector<double>> axes) {
  // Counted from the axes first, so an oversized grid is refused before it is constructed.
  const double rows = rhosq::Grid::rows_of(axes);
  if (rows > rhosq::kLargestGrid) throw UsageError("the grid: " + rhosq::too_many_rows(rows));
  return rhosq::Grid(std::move(axes));
}

}  // namespace cli
