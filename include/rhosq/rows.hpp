// rhosq: many rows of a question computed on several threads
//
// The one pool of the library's front ends.  Each row is computed by one
// call on one thread, so its bits do not depend on the number of threads;
// the rows are handed on in their order on the calling thread, while a
// bounded window of rows ahead of the last one handed on is computed.
// The pool lives in this header, so that it is compiled into the front end
// that runs it and the library itself starts no thread.
//
// The threads take a few consecutive rows at a time, so that cheap rows do
// not queue at the lock, and few enough that they end together: at most
// 64, and about 16 turns for each thread.  A row may be taken only while
// its slot is free: at most row_slots(threads) rows lie between the next
// one to hand on and the last one taken.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace rhosq {

// Rows computed ahead of the one handed on next, per thread.
inline constexpr std::size_t kRowsAheadPerThread = 256;

// The number of slots for_rows uses with `threads` threads (at least 1).
inline std::size_t row_slots(unsigned threads) {
  return kRowsAheadPerThread * std::max(1u, threads);
}

// Computes rows 0 .. count-1, each by compute(row, slot) on one of up to
// `threads` threads (as many as can be started; 0 counts as 1), and calls
// hand_on(row, slot) on the calling thread for each row in order, after
// its compute has returned.  slot < row_slots(threads) names the caller's
// storage of the row's result, free again once hand_on has returned.
// keep_going() is called on the calling thread after each run of rows
// handed on, and at least every `poll_ms` milliseconds while it waits; when
// it returns false, no row is started any more, the rows being computed
// run to their end (their compute should watch the same stop), and for_rows returns
// false without handing them on.  An exception thrown by compute stops the
// rows as well and is thrown again here, after every thread has ended.
// Returns true when every row was handed on.
inline bool for_rows(std::size_t count, unsigned threads,
                     const std::function<void(std::size_t row, std::size_t slot)>& compute,
                     const std::function<void(std::size_t row, std::size_t slot)>& hand_on,
                     const std::function<bool()>& keep_going = {}, int poll_ms = 50) {
  constexpr std::size_t kMaxChunk = 64;
  constexpr std::size_t kChunksPerThread = 16;
  threads = unsigned(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1)));
  const std::size_t window = row_slots(threads);
  const std::size_t chunk =
      std::clamp<std::size_t>(count / (std::size_t(threads) * kChunksPerThread), 1, kMaxChunk);
  std::vector<char> done(window, 0);
  std::mutex mutex;
  std::condition_variable ready, room;
  std::size_t taken = 0, handed = 0;
  bool stop = false;              // keep_going said no, or a thread failed
  std::exception_ptr failure;     // the first thread's that failed

  auto work = [&] {
    try {
      for (;;) {
        std::size_t begin, end;
        {
          std::unique_lock lock(mutex);
          room.wait(lock, [&] { return stop || taken >= count || taken + chunk <= handed + window; });
          if (stop || taken >= count) return;
          begin = taken;
          end = std::min(count, taken + chunk);
          taken = end;
        }
        for (std::size_t row = begin; row < end; ++row) compute(row, row % window);
        {
          std::lock_guard lock(mutex);
          for (std::size_t row = begin; row < end; ++row) done[row % window] = 1;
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

  std::vector<std::jthread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;   // no more threads: those started share the work
    }
  }
  if (pool.empty()) {
    // Not one thread could be started: the calling thread computes, in
    // turns of one row, still asking whether to go on.
    for (std::size_t row = 0; row < count; ++row) {
      if (keep_going && !keep_going()) return false;
      compute(row, 0);
      hand_on(row, 0);
    }
    return true;
  }

  const auto poll = std::chrono::milliseconds(std::max(1, poll_ms));
  bool completed = true;
  while (handed < count) {
    std::vector<std::size_t> batch;
    {
      std::unique_lock lock(mutex);
      ready.wait_for(lock, poll, [&] { return stop || done[handed % window] != 0; });
      if (stop) {
        completed = false;
        break;
      }
      const std::size_t end = std::min(count, handed + window);
      for (std::size_t row = handed; row < end && done[row % window]; ++row) batch.push_back(row);
    }
    for (std::size_t row : batch) {
      hand_on(row, row % window);
      std::lock_guard lock(mutex);
      done[row % window] = 0;
      handed = row + 1;
    }
    room.notify_all();
    if (keep_going && !keep_going()) {
      std::lock_guard lock(mutex);
      stop = true;
      completed = handed == count;
      break;
    }
  }
  room.notify_all();
  pool.clear();   // joins every thread
  if (failure) std::rethrow_exception(failure);
  return completed;
}

// The same with results of type T held by the pool: compute(row) returns
// the row's result, hand_on(row, result) takes it.
template <class T, class Compute, class HandOn>
bool for_rows_of(std::size_t count, unsigned threads, Compute&& compute, HandOn&& hand_on,
                 const std::function<bool()>& keep_going = {}, int poll_ms = 50) {
  std::vector<std::optional<T>> slots(row_slots(threads));
  return for_rows(
      count, threads, [&](std::size_t row, std::size_t slot) { slots[slot] = compute(row); },
      [&](std::size_t row, std::size_t slot) {
        hand_on(row, std::move(*slots[slot]));
        slots[slot].reset();
      },
      keep_going, poll_ms);
}

}  // namespace rhosq
