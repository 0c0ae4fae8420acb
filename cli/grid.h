// Grids of requests, read as the library reads grids (rhosq/grid.hpp),
// with its errors as the tool's usage errors.  The rows of a grid are all
// combinations of the options' values; the option given first on the
// command line varies slowest, the one given last fastest.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <rhosq/grid.hpp>

namespace cli {

using rhosq::parse_number;

// The values of a grid option in the order written; `subject` names the
// option in an error ("--n").  Throws UsageError for a malformed text, a
// range whose step is 0 or leads away from its end, or more values than
// the largest grid.
std::vector<double> parse_values(std::string_view text, std::string_view subject);

// The combinations of several value lists; throws UsageError when there
// would be more rows than the largest grid.
rhosq::Grid make_grid(std::vector<std::vector<double>> axes);

using rhosq::Grid;

}  // namespace cli
