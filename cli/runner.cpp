#include "runner.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include <rhosq/rows.hpp>

#include "interrupt.h"
#include "output_file.h"

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;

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
  const Clock::time_point start = Clock::now();
  Clock::time_point drawn = start;
  std::size_t written = 0;
  bool shown = false;
  // A row computed after Ctrl-C may hold cancelled calls: it is dropped.
  auto write = [&](std::size_t, Row&& row) {
    if (interrupted()) return;
    sink(std::move(row));
    ++written;
  };
  auto keep_going = [&] {
    const Clock::time_point now = Clock::now();
    if (progress && now - start >= kQuietStart && (now - drawn >= kRedraw || written == count)) {
      draw(written, count, now - start);
      drawn = now;
      shown = true;
    }
    return !interrupted();
  };
  auto finish = [&] {
    if (shown) {
      std::fprintf(stderr, "\r\033[K");
      std::fflush(stderr);
    }
  };
  try {
    rhosq::for_rows_of<Row>(count, threads, compute, write, keep_going, int(kRedraw.count()));
  } catch (...) {
    finish();
    throw;
  }
  finish();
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
