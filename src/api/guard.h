// The frame of every library call: what the routines would do to a batch
// run is turned into a status of the call.
//
// While the body runs, the calling thread has a console of its own (the
// caller's progress callback, or none) and no ending, so a report that
// would end a batch run comes back as rt::RunEnded; it becomes
// Status::math_error with the report's text.  A progress callback that
// returns false throws Cancelled from inside the routines, which becomes
// Status::cancelled.  The routines hold no resources, so unwinding through
// them loses nothing.
#pragma once

#include <optional>
#include <string>

#include "rhosq/rhosq.hpp"

namespace rhosq::detail {

struct Failure {
  Status status;
  std::string message;
};

// Runs body(); returns the failure that ended it, if any.
std::optional<Failure> guarded(const Options& options, const std::function<void()>& body);

}  // namespace rhosq::detail
