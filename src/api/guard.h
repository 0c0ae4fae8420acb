// The frame of every library call: what the routines would do to a batch
// run is turned into a status of the call.
//
// While the body runs, the calling thread has a console of its own and no
// ending, so a report that would end a batch run comes back as
// rt::RunEnded; it becomes Status::math_error with the report's text.  The
// console hands each record to the caller's progress callback, if any; a
// callback that returns false throws Cancelled from inside the routines,
// which becomes Status::cancelled.  The console also holds the call's
// deadline (Options::max_seconds): at each record past it, and at each
// Deadline::check, the call ends with Status::iteration_limit.  The routines
// hold no resources, so unwinding through them loses nothing.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "rhosq/rhosq.hpp"

namespace rhosq::detail {

struct Failure {
  Status status;
  std::string message;
};

// The batch and fast methods' bound on the time of one call.
class Deadline {
 public:
  explicit Deadline(const Options& options);
  // Ends the call in guarded() once its time is up.
  void check() const;

 private:
  double seconds_;
  std::chrono::steady_clock::time_point end_;
};

// Runs body(deadline); returns the failure that ended it, if any.
std::optional<Failure> guarded(const Options& options,
                               const std::function<void(const Deadline&)>& body);

}  // namespace rhosq::detail
