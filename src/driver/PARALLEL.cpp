// Whole requests of a batch computed on several threads
//
// What a request computes depends only on its request values (REQUEST.h):
// no procedure reads a result variable before assigning it.  So each
// request, once its line is read, can be computed on any thread from a copy
// of the run's variables, except that a real result which the procedure
// leaves unassigned must show the value that the previous request left
// there, which is not known yet.  Each real result of the copy therefore
// starts as a signalling NaN whose payload names the variable.  Arithmetic
// and the mathematical functions only ever deliver quiet NaNs, and moving a
// double keeps its bits, so a result that still holds such a NaN when the
// request is done was left unassigned; once the previous request has been
// written, it takes that request's value.  The integer results are assigned
// on every path and need no such mark.
//
// The calling thread reads the requests in order, at most kWindowPerThread
// requests per thread ahead of the one being written, and hands them to the
// workers in order.  A worker installs a console that holds the request's
// records (text and advance mark) and has no ending, so that an error report
// comes back to it as rt::RunEnded.  The calling thread takes the requests
// in order: it replays each one's console records through its own console
// as they arrive, so that the line control evolves as in the one-at-a-time
// run and the request being written shows its progress while it computes;
// then it ends the run with the request's error report, if it had one, or
// writes its result record.  A read error is held until every request before
// it has been written, and then reported.  A request ahead of the one being
// written holds at most kHeldConsoleBytes of console text; beyond that its
// worker waits until the request's turn comes.  When the run ends with an
// error, the workers are left as they are: nothing they compute is written.
// Where the calling thread's ending throws instead (no ending installed),
// the workers are stopped as the report unwinds: each finishes or abandons
// its request (at its next console record) and is joined.
// Every worker computes in the default floating-point environment, as the
// one-at-a-time run does: nothing in the program changes it.
#include "driver/PARALLEL.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/console.h"
#include "runtime/fatal.h"

namespace {

constexpr bool kParallelLever = QZ_LEVER_PARALLEL != 0;
constexpr std::size_t kWindowPerThread = 4;

// The real results of the run, each marked by its own signalling NaN.
constexpr std::array<double Run::*, 9> kRealResults = {
    &Run::RLOW, &Run::RHIGH, &Run::RBOUND, &Run::PLEVEL, &Run::POWER,
    &Run::RQUANT, &Run::PCUM, &Run::POWLOW, &Run::POWHIGH};

// Exponent all ones, quiet bit clear, a payload that is never 0.
constexpr std::uint64_t kUnassignedBits = 0x7FF5'A5A5'0000'0000;
static_assert(std::numeric_limits<double>::is_iec559 &&
              std::numeric_limits<double>::has_signaling_NaN);

constexpr std::uint64_t unassigned_bits(std::size_t result) {
  return kUnassignedBits + static_cast<std::uint64_t>(result) + 1;
}

void mark_results_unassigned(Run& run) {
  for (std::size_t k = 0; k < kRealResults.size(); ++k) {
    run.*kRealResults[k] = std::bit_cast<double>(unassigned_bits(k));
  }
}

// Gives every real result that the request left unassigned the value that
// the previous request left in that variable.
void keep_unassigned_results(Run& computed, const Run& previous) {
  for (double Run::*result : kRealResults) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(computed.*result);
    for (std::size_t k = 0; k < kRealResults.size(); ++k) {
      if (bits == unassigned_bits(k)) computed.*result = previous.*kRealResults[k];
    }
  }
}

// Ends the run here with what ended it where it was first met: an error
// report goes to this thread's ending; anything else (running out of
// memory) is thrown again.
[[noreturn]] void end_run_here(const std::exception_ptr& ending) {
  try {
    std::rethrow_exception(ending);
  } catch (const rt::RunEnded& ended) {
    rt::end_run_with_report(ended.report.c_str());
  }
}

struct Job {
  std::int32_t number = 0;               // I, from 1
  Run run;                               // request values as read; results as computed
  std::vector<rt::HeldRecord> records;   // written and not yet replayed
  std::size_t held_bytes = 0;
  bool being_written = false;            // its records are replayed as they arrive
  bool done = false;
  std::exception_ptr ending;             // what ended the run inside the request
};

// Thrown through a worker's computation when the workers are stopped.
struct Abandoned {};

class Workers {
 public:
  Workers(std::int32_t procedure, std::size_t held_console_bytes)
      : procedure_(procedure), held_console_bytes_(held_console_bytes) {}
  ~Workers() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    space_.notify_all();
    for (std::thread& worker : threads_) worker.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts up to `count` threads; returns how many started.
  std::size_t start(unsigned count) {
    try {
      threads_.reserve(count);
      for (unsigned k = 0; k < count; ++k) threads_.emplace_back([this] { work(); });
    } catch (const std::exception&) {
      // As many as the system would give.
    }
    return threads_.size();
  }

  void submit(Job& job) {
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(&job);
    }
    work_ready_.notify_one();
  }

  // Replays the job's console records on this thread's console as they
  // arrive, until the job is done.
  void replay_until_done(Job& job) {
    std::unique_lock lock(mutex_);
    job.being_written = true;
    space_.notify_all();
    for (;;) {
      progress_.wait(lock, [&job] { return job.done || !job.records.empty(); });
      std::vector<rt::HeldRecord> arrived;
      arrived.swap(job.records);
      job.held_bytes = 0;
      const bool done = job.done;
      lock.unlock();
      rt::console().replay(arrived);
      if (done) return;
      lock.lock();
    }
  }

 private:
  // The console of a worker while it computes one job.
  class HeldConsole final : public rt::Console {
   public:
    HeldConsole(Workers& workers, Job& job) : workers_(workers), job_(job) {}
    void record(std::string_view text, bool advance) override { workers_.hold(job_, text, advance); }

   private:
    Workers& workers_;
    Job& job_;
  };

  void hold(Job& job, std::string_view text, bool advance) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] {
      return stopping_ || job.being_written || job.held_bytes < held_console_bytes_;
    });
    if (stopping_) throw Abandoned{};
    job.records.push_back({std::string(text), advance});
    job.held_bytes += text.size() + 1;
    if (job.being_written) progress_.notify_one();
  }

  void work() {
    for (;;) {
      Job* job = nullptr;
      {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        job = queue_.front();
        queue_.pop_front();
      }
      std::exception_ptr ending;
      try {
        HeldConsole held(*this, *job);
        const rt::ConsoleScope console(held);
        run_procedure(job->run, procedure_);
      } catch (const Abandoned&) {
        return;
      } catch (...) {
        ending = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex_);
        job->ending = std::move(ending);
        job->done = true;
      }
      progress_.notify_one();
    }
  }

  const std::int32_t procedure_;
  const std::size_t held_console_bytes_;
  std::mutex mutex_;
  std::condition_variable work_ready_;   // a job in the queue, or stopping
  std::condition_variable progress_;     // a record of the job being written, or a job done
  std::condition_variable space_;        // a job's turn has come, or stopping
  std::deque<Job*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Reads the next request line into `reading`; a read error is thrown as
// rt::RunEnded, to be reported in its turn.
void read_ahead(rt::InputFile& input, Run& reading, const std::int32_t& procedure) {
  const rt::EndingScope held_for_its_turn(nullptr);
  read_request(input, reading, procedure);
}

unsigned allowed_processors() {
  unsigned count = std::thread::hardware_concurrency();
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const unsigned in_set = static_cast<unsigned>(CPU_COUNT(&allowed));
    if (count == 0 || in_set < count) count = in_set;
  }
#endif
  return count;
}

}  // namespace

unsigned batch_threads(const std::int32_t& NPROB) {
  if (!kParallelLever || NPROB <= 1) return 1;
  const unsigned processors = allowed_processors();
  if (processors == 0) return 1;
  return std::min(processors, static_cast<unsigned>(NPROB));
}

bool run_requests_in_parallel(Run& run, rt::InputFile& input, rt::OutputFile& output,
                              const std::int32_t& procedure, unsigned threads,
                              std::size_t held_console_bytes) {
  // Read and not yet written, in request order; it outlives the workers,
  // which may still hold a job when an error report unwinds from here.
  std::deque<std::unique_ptr<Job>> ahead;
  Workers workers(procedure, held_console_bytes);
  const std::size_t started = workers.start(threads);
  if (started < 2) return false;
  const std::size_t window = kWindowPerThread * started;

  Run reading = run;                        // the request values as read so far
  std::int32_t read = 0;
  std::exception_ptr read_failure;
  for (;;) {
    while (!read_failure && read < run.NPROB && ahead.size() < window) {
      try {
        read_ahead(input, reading, procedure);
      } catch (...) {
        read_failure = std::current_exception();
        break;
      }
      auto job = std::make_unique<Job>();
      job->number = ++read;
      job->run = reading;
      mark_results_unassigned(job->run);
      workers.submit(*job);
      ahead.push_back(std::move(job));
    }
    if (ahead.empty()) break;

    Job& job = *ahead.front();
    workers.replay_until_done(job);
    if (job.ending) end_run_here(job.ending);
    keep_unassigned_results(job.run, run);
    run = job.run;
    if (job.number == 1) output.open();
    output.write_record(result_record(run, procedure));
    ahead.pop_front();
  }
  if (read_failure) end_run_here(read_failure);
  return true;
}
