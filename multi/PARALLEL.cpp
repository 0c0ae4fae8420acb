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
// requests per thread ahead of the one being written (a long request holds
// up the writing, not the computing of the many short ones after it), and
// hands them to the workers in order.  It is the one thread that every
// request passes through, so the hand-off costs it little: it publishes a
// job by a counter, and a worker polling for work takes it; only when no
// worker polls does it wake one, and a worker that takes a job while more
// wait wakes the next.  It reads on before writing, unless a finished
// request is due and the workers have work enough.  A worker installs a
// console that holds the request's records (text and advance mark, in the
// request's own job, under the job's own lock) and has no ending, so that
// an error report comes back to it as rt::RunEnded; it renders the result
// record too, unless the record reads a result that the request left
// unassigned.  The calling thread takes the requests in order.  When a
// request's turn comes, it replays the records held so far through its own
// console, so that the line control evolves as in the one-at-a-time run,
// and hands the console to the request's worker, which writes the rest of
// the request's records itself, as they come: the request being written
// shows its progress while it computes, and no record waits for a wake-up
// of the calling thread.  Meanwhile the calling thread reads on but leaves
// the console alone; once the request is done the console is back, and the
// calling thread ends the run with the request's error report, if it had
// one, or writes its result record.  A read error is held until every
// request before it has been written, and then reported.  A request ahead
// of the one being written holds at most kHeldConsoleBytes of console text
// and marks; beyond that its worker waits until the request's turn comes.
// When the next request to write has not been begun by any worker (all are
// busy, or on a busy machine none has had a processor yet), the calling
// thread computes it itself on its own console rather than wait; and when
// the worker that has begun it has had no processor time and shown no
// record for a while (on a busy machine the system may give its processor
// to other processes for many milliseconds), the calling thread takes the
// request back and computes it itself, passing over the records already
// shown, and the worker drops it at its next record or at its end.  So the
// run never waits for a worker that is not running.  A worker that runs out of
// memory gives its request back and stops; should the calling thread run
// out, it stops every worker, which releases what they hold, and goes on
// one request at a time, as that run would (a console that passes over the
// records already shown keeps the console's bytes).
// When the run ends with an error, the workers are left as they are:
// nothing they compute is written.
// Where the calling thread's ending throws instead (no ending installed),
// the workers are stopped as the report unwinds: each finishes or abandons
// its request (at its next console record) and is joined.
// Every worker computes in the default floating-point environment, as the
// one-at-a-time run does: nothing in the program changes it.
#include "PARALLEL.h"

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/console.h"
#include "runtime/fatal.h"

namespace {

constexpr bool kParallelLever = QZ_LEVER_PARALLEL != 0;
constexpr std::size_t kWindowPerThread = 64;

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

// The real result whose unassigned mark `value` holds (a procedure may
// have copied one result into another), if any.
std::optional<std::size_t> marked_result(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t k = 0; k < kRealResults.size(); ++k) {
    if (bits == unassigned_bits(k)) return k;
  }
  return std::nullopt;
}

// Gives every real result that the request left unassigned the value that
// the previous request left in that variable.
void keep_unassigned_results(Run& computed, const Run& previous) {
  for (double Run::*result : kRealResults) {
    if (const auto marked = marked_result(computed.*result)) {
      computed.*result = previous.*kRealResults[*marked];
    }
  }
}

// The result record of a computed request as the worker can render it: its
// text when it reads no result that the request left unassigned, else
// nothing (it is rendered in its turn, from the previous request's values).
// An unassigned result renders as asterisks and the same result set to 0
// as digits, so the record reads one exactly when the two texts differ.
std::optional<std::string> record_ahead(const Run& computed, const std::int32_t& procedure) {
  std::string record = result_record(computed, procedure);
  Run probe = computed;
  bool any_unassigned = false;
  for (double Run::*result : kRealResults) {
    if (marked_result(probe.*result)) {
      probe.*result = 0.0;
      any_unassigned = true;
    }
  }
  if (any_unassigned && result_record(probe, procedure) != record) return std::nullopt;
  return record;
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

// The console records of a request ahead of the one being written, in one
// text and a list of where each record ends.
struct HeldText {
  struct Mark {
    std::uint32_t end;   // one past the record's last character in `text`
    bool advance;
  };
  std::string text;
  std::vector<Mark> marks;

  std::size_t bytes() const { return text.size() + marks.size() * sizeof(Mark); }
  void append(std::string_view record, bool advance) {
    text += record;
    marks.push_back({static_cast<std::uint32_t>(text.size()), advance});
  }
  // Writes the records through `console` in their order and forgets them.
  void replay_on(rt::Console& console) {
    if (marks.empty()) return;
    std::vector<rt::HeldRecord> records;
    records.reserve(marks.size());
    std::uint32_t begin = 0;
    for (const Mark& mark : marks) {
      records.push_back({text.substr(begin, mark.end - begin), mark.advance});
      begin = mark.end;
    }
    console.replay(records);
    text = std::string();
    marks = std::vector<Mark>();
  }
};

// The processor time that a thread has had, where the system tells it.
class ThreadTime {
 public:
  static ThreadTime of_this_thread() {
    ThreadTime own;
#if defined(__GLIBC__)
    own.known_ = pthread_getcpuclockid(pthread_self(), &own.clock_) == 0;
#endif
    return own;
  }
  // Nanoseconds, or nothing where the system does not tell.
  std::optional<std::int64_t> now() const {
#if defined(__GLIBC__)
    timespec spent{};
    if (known_ && clock_gettime(clock_, &spent) == 0) {
      return std::int64_t{spent.tv_sec} * 1'000'000'000 + spent.tv_nsec;
    }
#endif
    return std::nullopt;
  }

 private:
#if defined(__GLIBC__)
  clockid_t clock_{};
#endif
  bool known_ = false;
};

struct Job {
  std::int32_t number = 0;               // I, from 1
  Run run;                               // request values as read; results as computed
  std::mutex mutex;                      // guards what follows
  std::condition_variable changed;       // done, or its turn has come
  HeldText held;                         // written and not yet replayed
  bool being_written = false;            // its worker writes on the console itself
  std::size_t records_shown = 0;         // of its records, those on the console
  std::optional<ThreadTime> worker_time; // of the worker that has begun it
  bool taken_back = false;               // the calling thread computes it instead
  std::atomic<bool> done = false;        // set under the mutex
  bool lacked_memory = false;            // its worker ran out of memory: not computed
  std::exception_ptr ending;             // what ended the run inside the request
  std::optional<std::string> record;     // its result record, when rendered ahead
};

// Thrown through a worker's computation when the workers are stopped, and
// when the calling thread has taken the worker's job back.
struct Abandoned {};
struct TakenBack {};

// How long the calling thread waits for the request being written, whose
// worker has had no processor time and shown no record meanwhile, before it
// takes the request back; and the share of that time below which the
// worker counts as having had none (a thread given a processor keeps it
// far longer than that).
constexpr auto kStarvedFor = std::chrono::milliseconds(1);
constexpr std::int64_t kStarvedShare = 10;

// What a worker's thread may reserve of the address space.  The routines
// keep nothing large on the stack, so a small fraction of the usual 8 MiB
// (the stack limit) serves, with room for the sanitizers' larger frames.
// Each thread also gets a malloc arena of its own, which reserves 64 MiB
// of address space at once; that costs nothing real, and sharing one arena
// makes the workers wait for each other's allocations (a third slower on
// many processors), but under a limit of the address space (`ulimit -v`)
// the threads share one.  A run on many processors then needs some
// megabytes of address space more than the one-at-a-time run, instead of
// about 72 MiB more per processor, and under such a limit it starts its
// workers and runs where that one runs.
constexpr std::size_t kWorkerStackBytes = std::size_t{1} << 20;
constexpr int kArenasUnderLimit = 1;

void bound_thread_memory() {
#if defined(__GLIBC__)
  pthread_attr_t defaults;
  if (pthread_getattr_default_np(&defaults) == 0) {
    if (pthread_attr_setstacksize(&defaults, kWorkerStackBytes) == 0) {
      pthread_setattr_default_np(&defaults);
    }
    pthread_attr_destroy(&defaults);
  }
  rlimit address_space{};
  if (getrlimit(RLIMIT_AS, &address_space) == 0 && address_space.rlim_cur != RLIM_INFINITY) {
    mallopt(M_ARENA_MAX, kArenasUnderLimit);
  }
#endif
}

// A thread that waits for something polls for it a little before it
// sleeps: short requests follow one another by a few microseconds, less
// than waking a sleeping thread takes, and the calling thread, which reads
// and writes every request, should not spend its time waking workers.
constexpr auto kPollBeforeSleeping = std::chrono::microseconds(50);

void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// True as soon as ready() is; false when it was not within the polling time.
// Between clock readings the thread yields its processor, so that on a busy
// machine a poller does not keep the thread it waits for (most often the
// calling thread) from running.
template <class Ready>
bool poll_for(const Ready& ready) {
  constexpr int kPollsPerClockReading = 64;
  const auto until = std::chrono::steady_clock::now() + kPollBeforeSleeping;
  for (;;) {
    for (int k = 0; k < kPollsPerClockReading; ++k) {
      if (ready()) return true;
      pause_briefly();
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
  }
}

// The worker threads and the window of jobs they compute: job I lives in
// slot (I - 1) modulo the window, which the calling thread fills again
// only after job I has been written.
class Workers {
 public:
  Workers(std::int32_t procedure, rt::Console& console, std::size_t held_console_bytes,
          std::size_t window)
      : procedure_(procedure), console_(console), held_console_bytes_(held_console_bytes),
        jobs_(window) {}
  ~Workers() { stop(); }

  // Stops the workers and joins them: each finishes or abandons its job
  // (at its next console record), and what its thread held is released.
  // The calling thread then computes every job that is not done.
  void stop() {
    stopping_.store(true);
    for (Job& job : jobs_) {
      const std::lock_guard lock(job.mutex);
      job.changed.notify_all();
    }
    {
      const std::lock_guard lock(sleep_mutex_);
      work_ready_.notify_all();
    }
    for (std::thread& worker : threads_) worker.join();
    for (std::thread& worker : started_later_) worker.join();
    threads_.clear();
    started_later_.clear();
  }
  bool stopped() const { return stopping_.load(); }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts `count` threads, or as many as the system gives; false when it
  // gives fewer than two.  Starting one takes some 50 microseconds, so this
  // thread starts two, and the first of them starts the others while this
  // thread reads.
  bool start(unsigned count) {
    if (count < 2) return false;
    wanted_ = count;
    bound_thread_memory();
    try {
      threads_.reserve(2);
      threads_.emplace_back([this, count] {
        start_later(count - 2);
        work();
      });
      threads_.emplace_back([this] { work(); });
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }

  std::size_t window() const { return jobs_.size(); }

  // Whether the workers have at least one job each waiting for them (on
  // the calling thread, the only one that publishes).
  bool have_work_waiting() const {
    const std::uint32_t taken = taken_.load();
    return published_.load() - taken >= wanted_;
  }

  // The slot of job `number`, emptied for it when `fresh`.
  Job& job(std::int32_t number) {
    return jobs_[static_cast<std::size_t>(number - 1) % jobs_.size()];
  }
  Job& fresh_job(std::int32_t number) {
    Job& job = this->job(number);
    const std::lock_guard lock(job.mutex);
    job.number = number;
    job.being_written = false;
    job.records_shown = 0;
    job.worker_time.reset();
    job.taken_back = false;
    job.done.store(false, std::memory_order_relaxed);
    job.lacked_memory = false;
    job.ending = nullptr;
    job.record.reset();
    return job;
  }

  // Hands the next job, filled in, to the workers.  A worker that is
  // polling for work takes it; only when none is does this thread wake one.
  void publish() {
    published_.fetch_add(1);
    if (polling_.load() == 0) wake_one();
  }

  // The job's turn has come: its held console records are written, and its
  // worker writes the rest on the console itself until the job is done.
  // Until then this thread leaves the console alone.  The records of a job
  // whose worker ran out of memory are dropped: it is computed again here.
  void hand_console_to(Job& job) {
    const std::lock_guard lock(job.mutex);
    if (job.lacked_memory) {
      job.held = HeldText();
    } else {
      job.records_shown = job.held.marks.size();
      job.held.replay_on(console_);
    }
    job.being_written = true;
    job.changed.notify_all();
  }

  // Takes job `number`, the next one to write, for this thread, unless a
  // worker has taken it.
  bool take_here(std::int32_t number) {
    std::uint32_t before = static_cast<std::uint32_t>(number) - 1;
    return taken_.compare_exchange_strong(before, before + 1);
  }

  // Waits until the job's worker is done with it; true when the worker
  // computed it, false when it is left for the calling thread: its worker
  // ran out of memory or was stopped, or the job is taken back from a
  // worker that is not running.
  bool computed_by_worker(Job& job) {
    const auto done = [&job] {
      return job.done.load(std::memory_order_acquire) || job.taken_back;
    };
    if (!stopped() && !poll_for(done)) {
      std::unique_lock lock(job.mutex);
      while (!done() && !stopped()) {
        const std::size_t shown = job.records_shown;
        const std::optional<std::int64_t> spent = worker_time_spent(job);
        const auto since = std::chrono::steady_clock::now();
        if (job.changed.wait_for(lock, kStarvedFor, [&] { return done() || stopped(); })) break;
        const auto waited = std::chrono::steady_clock::now() - since;
        if (job.records_shown == shown && starved(job, spent, waited)) job.taken_back = true;
      }
    }
    const std::lock_guard lock(job.mutex);
    return job.done.load(std::memory_order_relaxed) && !job.lacked_memory && !job.taken_back;
  }

 private:
  // The console of a worker while it computes one job.
  class JobConsole final : public rt::Console {
   public:
    JobConsole(Workers& workers, Job& job, std::int32_t number)
        : workers_(workers), job_(job), number_(number) {}
    void record(std::string_view text, bool advance) override {
      workers_.show(job_, number_, text, advance);
    }

   private:
    Workers& workers_;
    Job& job_;
    const std::int32_t number_;
  };

  // Whether the worker of job `number` still has it (under the job's lock):
  // not taken back, and its slot not filled again.
  static bool still_has(const Job& job, std::int32_t number) {
    return job.number == number && !job.taken_back;
  }

  // Holds the record ahead of the job's turn, waiting while the job holds
  // as much as it may, or writes it on the console once its turn has come.
  void show(Job& job, std::int32_t number, std::string_view text, bool advance) {
    std::unique_lock lock(job.mutex);
    job.changed.wait(lock, [&] {
      return stopping_.load(std::memory_order_relaxed) || !still_has(job, number) ||
             job.being_written || job.held.bytes() < held_console_bytes_;
    });
    if (stopping_.load(std::memory_order_relaxed)) throw Abandoned{};
    if (!still_has(job, number)) throw TakenBack{};
    if (job.being_written) {
      console_.record(text, advance);
      ++job.records_shown;
    } else {
      job.held.append(text, advance);
    }
  }

  // The processor time of the job's worker so far (under the job's lock);
  // nothing before a worker has begun it or where the system does not tell.
  static std::optional<std::int64_t> worker_time_spent(const Job& job) {
    if (!job.worker_time) return std::nullopt;
    return job.worker_time->now();
  }

  // Whether the job's worker has had less than a tenth of `waited` in
  // processor time since it had `spent` (under the job's lock).  A job that
  // no worker has begun counts as starved; a worker whose time the system
  // does not tell, as running.
  static bool starved(const Job& job, const std::optional<std::int64_t>& spent,
                      std::chrono::steady_clock::duration waited) {
    if (!job.worker_time) return true;
    const std::optional<std::int64_t> now = job.worker_time->now();
    if (!spent || !now) return false;
    return (*now - *spent) * kStarvedShare < std::chrono::nanoseconds(waited).count();
  }

  void start_later(unsigned count) {
    try {
      started_later_.reserve(count);
      for (unsigned k = 0; k < count && !stopping_.load(); ++k) {
        started_later_.emplace_back([this] { work(); });
      }
    } catch (const std::exception&) {
      // As many as the system would give.
    }
  }

  void wake_one() {
    if (sleeping_.load() == 0) return;
    { const std::lock_guard lock(sleep_mutex_); }
    work_ready_.notify_one();
  }

  // The number of the next job that no worker has taken yet; 0 when the
  // workers are stopped.  A worker polls for work before it sleeps, and
  // one that takes a job while more are waiting wakes another worker for
  // them, so that the calling thread rarely has to.  A worker stops polling
  // only after counting itself as sleeping, and looks once more before it
  // sleeps; publish() counts the pollers after publishing: so either the
  // worker sees the new job or publish() sees it sleeping and wakes it.
  std::int32_t take() {
    const auto takeable = [this] {
      return stopping_.load() || taken_.load() < published_.load();
    };
    polling_.fetch_add(1);
    for (;;) {
      if (stopping_.load()) break;
      std::uint32_t taken = taken_.load();
      if (taken < published_.load()) {
        if (!taken_.compare_exchange_weak(taken, taken + 1)) continue;
        polling_.fetch_sub(1);
        if (taken + 1 < published_.load() && polling_.load() == 0) wake_one();
        return static_cast<std::int32_t>(taken + 1);
      }
      if (poll_for(takeable)) continue;
      std::unique_lock lock(sleep_mutex_);
      sleeping_.fetch_add(1);
      polling_.fetch_sub(1);
      work_ready_.wait(lock, takeable);
      polling_.fetch_add(1);
      sleeping_.fetch_sub(1);
    }
    polling_.fetch_sub(1);
    return 0;
  }

  // A worker that runs out of memory gives its job back to the calling
  // thread, which computes it in its turn as the one-at-a-time run would,
  // and takes no more: the run goes on with fewer threads.
  // A job taken back is dropped: its result is the calling thread's.
  void work() {
    const ThreadTime own_time = ThreadTime::of_this_thread();
    for (bool lacked_memory = false; !lacked_memory;) {
      const std::int32_t number = take();
      if (number == 0) return;
      Job& job = this->job(number);
      std::exception_ptr ending;
      Run computed;
      std::optional<std::string> record;
      try {
        {
          const std::lock_guard lock(job.mutex);
          if (!still_has(job, number)) continue;
          job.worker_time = own_time;
          computed = job.run;   // the request as read stays for a second try
        }
        JobConsole console(*this, job, number);
        const rt::ConsoleScope installed(console);
        run_procedure(computed, procedure_);
        record = record_ahead(computed, procedure_);
      } catch (const Abandoned&) {
        return;
      } catch (const TakenBack&) {
        continue;
      } catch (const std::bad_alloc&) {
        lacked_memory = true;
      } catch (...) {
        ending = std::current_exception();
      }
      const std::lock_guard lock(job.mutex);
      if (!still_has(job, number)) continue;
      if (!ending && !lacked_memory) {
        job.run = computed;
        job.record = std::move(record);
      }
      job.ending = std::move(ending);
      job.lacked_memory = lacked_memory;
      if (lacked_memory) job.held = HeldText();
      job.done.store(true, std::memory_order_release);
      job.changed.notify_all();
    }
  }

  const std::int32_t procedure_;
  rt::Console& console_;                 // the calling thread's
  const std::size_t held_console_bytes_;
  std::atomic<bool> stopping_ = false;
  std::vector<Job> jobs_;
  std::atomic<std::uint32_t> published_ = 0;   // jobs 1 to published_ are filled in
  std::atomic<std::uint32_t> taken_ = 0;       // jobs 1 to taken_ have a worker
  std::atomic<int> polling_ = 0;               // workers looking for a job
  std::atomic<int> sleeping_ = 0;              // workers waiting for work_ready_
  std::mutex sleep_mutex_;
  std::condition_variable work_ready_;         // a job published, or stopping
  unsigned wanted_ = 0;
  std::vector<std::thread> threads_;           // started by the calling thread
  std::vector<std::thread> started_later_;     // by the first of them
};

// The console of a request computed on the calling thread in its turn: the
// records that an earlier try wrote (its worker's, before it ran out of
// memory or was stopped, or this thread's own) are passed over; the others
// go to this thread's console and are counted as shown.
class ConsoleAfter final : public rt::Console {
 public:
  ConsoleAfter(rt::Console& console, std::size_t& shown) : console_(console), shown_(shown) {}
  void record(std::string_view text, bool advance) override {
    if (seen_++ < shown_) return;
    console_.record(text, advance);
    ++shown_;
  }

 private:
  rt::Console& console_;
  std::size_t& shown_;
  std::size_t seen_ = 0;
};

// Computes the job on the calling thread, whose console and ending are the
// run's own: it is the job's turn, as in the one-at-a-time run.
void compute_here(Job& job, const std::int32_t& procedure) {
  ConsoleAfter console(rt::console(), job.records_shown);
  const rt::ConsoleScope installed(console);
  Run computed = job.run;   // the request as read stays for a second try
  run_procedure(computed, procedure);
  job.run = computed;
}

// Runs a step of the calling thread.  Should it run out of memory, the
// workers are stopped and what they hold released, and the step is tried
// once more: the run goes on one request at a time and, should memory still
// not suffice, ends as that run would.  A step that runs out of memory has
// written nothing, or has counted what it wrote (ConsoleAfter), so that it
// can be taken again.
template <class Step>
void alone_when_out_of_memory(Workers& workers, const Step& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    if (workers.stopped()) throw;
    workers.stop();
    step();
  }
}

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
  // Without memory for the window and two workers the run goes on one
  // request at a time, as the one-at-a-time run would.
  std::optional<Workers> started;
  try {
    started.emplace(procedure, rt::console(), held_console_bytes, kWindowPerThread * threads);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Workers& workers = *started;
  if (!workers.start(threads)) return false;

  Run reading = run;                        // the request values as read so far
  std::int32_t read = 0;                    // jobs 1 to read are filled in
  std::int32_t written = 0;                 // and 1 to written written
  std::exception_ptr read_failure;
  // Reading comes first while the window has room, unless the next job to
  // write is done and the workers have enough to do meanwhile.
  const auto write_first = [&] {
    return written < read && workers.job(written + 1).done.load(std::memory_order_acquire) &&
           workers.have_work_waiting();
  };
  const auto window = static_cast<std::int64_t>(workers.window());
  for (;;) {
    while (!read_failure && read < run.NPROB && read - written < window && !write_first()) {
      try {
        read_ahead(input, reading, procedure);
      } catch (...) {
        read_failure = std::current_exception();
        break;
      }
      Job& job = workers.fresh_job(++read);
      job.run = reading;
      mark_results_unassigned(job.run);
      workers.publish();
      if (read == written + 1) {
        alone_when_out_of_memory(workers, [&] { workers.hand_console_to(job); });
      }
    }
    if (written == read) break;

    // A job that no worker has begun is computed here rather than waited
    // for: on a busy machine the workers may wait long for a processor, and
    // the run then goes on at least as fast as the one-at-a-time run.
    Job& job = workers.job(++written);
    if (workers.take_here(job.number) || !workers.computed_by_worker(job)) {
      alone_when_out_of_memory(workers, [&] { compute_here(job, procedure); });
    }
    if (job.ending) end_run_here(job.ending);
    keep_unassigned_results(job.run, run);
    run = job.run;
    alone_when_out_of_memory(workers, [&] {
      if (job.number == 1 && !output.is_open()) output.open();
      output.write_record(job.record ? *job.record : result_record(run, procedure));
    });
    if (written < read) {
      alone_when_out_of_memory(workers, [&] { workers.hand_console_to(workers.job(written + 1)); });
    }
  }
  if (read_failure) end_run_here(read_failure);
  return true;
}
