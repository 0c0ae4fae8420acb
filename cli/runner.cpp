#include "runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

#include "interrupt.h"
#include "output_file.h"

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

// Rows computed ahead of the one written next, per thread; rows a thread
// takes at once: at most kMaxChunk, and so that each thread takes about
// kChunksPerThread turns.
constexpr std::size_t kWindowPerThread = 256;
constexpr std::size_t kMaxChunk = 64;
constexpr std::size_t kChunksPerThread = 16;
// How often the progress bar is redrawn, and after how long it first shows.
constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr int kBarWidth = 30;

void draw(std::size_t done, std::size_t count, Clock::duration elapsed) {
  const double fraction = double(done) / double(count);
  const int filled = int(fraction * kBarWidth);
  std::string bar(std::size_t(filled), '#');
  bar.resize(kBarWidth, '.');
  char left[32] = "--:--";
  if (done > 0) {
    const double seconds = std::chrono::duration<double>(elapsed).count() / fraction * (1 - fraction);
    const long whole = long(seconds + 0.5);
    if (whole >= 3600) {
      std::snprintf(left, sizeof left, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
      std::snprintf(left, sizeof left, "%ld:%02ld", whole / 60, whole % 60);
    }
  }
  std::fprintf(stderr, "\r[%s] %zu/%zu rows, %s left ", bar.c_str(), done, count, left);
  std::fflush(stderr);
}

}  // namespace

void run_rows(std::size_t count, unsigned threads, const std::function<Row(std::size_t)>& compute,
              const std::function<void(Row&&)>& sink, bool progress) {
  threads = unsigned(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1)));
  const std::size_t window = kWindowPerThread * threads;
  std::vector<std::optional<Row>> slots(window);
  std::mutex mutex;
  std::condition_variable ready, room;
  std::size_t taken = 0, written = 0;
  bool stop = false;              // Ctrl-C, or a thread failed
  std::exception_ptr failure;     // the first thread's that failed

  // A thread takes a few consecutive rows at a time, so that cheap rows do
  // not queue at the lock; few enough that the threads end together.  A
  // row computed after Ctrl-C may hold cancelled calls: it is dropped.
  const std::size_t chunk =
      std::clamp<std::size_t>(count / (std::size_t(threads) * kChunksPerThread), 1, kMaxChunk);
  auto work = [&] {
    std::vector<Row> results;
    try {
      for (;;) {
        std::size_t begin, end;
        {
          std::unique_lock lock(mutex);
          room.wait(lock, [&] { return stop || taken >= count || taken + chunk <= written + window; });
          if (stop || taken >= count) return;
          begin = taken;
          end = std::min(count, taken + chunk);
          taken = end;
        }
        results.clear();
        for (std::size_t row = begin; row < end && !interrupted(); ++row) results.push_back(compute(row));
        if (interrupted()) return;
        {
          std::lock_guard lock(mutex);
          for (std::size_t row = begin; row < end; ++row) {
            slots[row % window] = std::move(results[row - begin]);
          }
        }
        ready.notify_one();
      }
    } catch (...) {
      {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
      room.notify_all();
      ready.notify_one();
    }
  };
  // As many threads as can be started; none is out of memory.
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      if (pool.empty()) throw std::bad_alloc();
      break;
    }
  }

  const Clock::time_point start = Clock::now();
  Clock::time_point drawn = start;
  bool shown = false;
  while (written < count) {
    std::vector<Row> batch;
    {
      std::unique_lock lock(mutex);
      ready.wait_for(lock, kRedraw, [&] { return stop || slots[written % window].has_value(); });
      if (stop || interrupted()) {
        stop = true;
        break;
      }
      while (written < count && slots[written % window]) {
        batch.push_back(std::move(*slots[written % window]));
        slots[written % window].reset();
        ++written;
      }
    }
    room.notify_all();
    for (Row& row : batch) sink(std::move(row));
    const Clock::time_point now = Clock::now();
    if (progress && now - start >= kQuietStart && (now - drawn >= kRedraw || written == count)) {
      draw(written, count, now - start);
      drawn = now;
      shown = true;
    }
  }
  room.notify_all();
  for (std::thread& thread : pool) thread.join();
  if (shown) {
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
  }
  if (failure) std::rethrow_exception(failure);
}

rhosq::Options library_options(const Settings& settings) {
  return {settings.method, [](const rhosq::Progress&) { return !interrupted(); }};
}

int write_rows(std::vector<Column> columns, std::size_t count,
               const std::function<Row(std::size_t)>& compute, const Settings& settings) {
  catch_interrupt();
  OutputFile output(settings.output);
  if (!output.stream()) {
    std::fprintf(stderr, "rhosq: %s\n", output.failure().c_str());
    return 1;
  }
  Writer writer(settings.format, std::move(columns), settings.digits, output.stream());
  // The bar stays off a screen that shows the rows as they come: one that
  // is standard output too, where the rows are not held for a table.
  const bool streams_to_screen = output.stream() == stdout && isatty(STDOUT_FILENO) == 1 &&
                                 settings.format != Format::table;
  run_rows(count, settings.threads, compute, [&](Row&& row) { writer.write(row); },
           !settings.quiet && isatty(STDERR_FILENO) == 1 && !streams_to_screen);
  writer.finish();
  if (interrupted()) {
    // Standard output ends after the last whole row; a named file is left
    // as it was.
    if (output.stream() == stdout) output.commit(writer.error());
    output.discard();
    end_by_interrupt();
  }
  if (!output.commit(writer.error())) {
    std::fprintf(stderr, "rhosq: %s\n", output.failure().c_str());
    return 1;
  }
  return 0;
}

}  // namespace cli
