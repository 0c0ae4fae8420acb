#include "interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace cli {
namespace {

std::atomic<bool> pressed{false};
std::atomic<const char*> pending{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may set it");
static_assert(std::atomic<const char*>::is_always_lock_free, "a signal handler may read it");

#ifndef _WIN32
// The first Ctrl-C is noted; a second one, SIGTERM and SIGHUP remove the
// file being written and end the process by the signal's default action.
// Only calls safe in a signal handler.
void on_signal(int signal) {
  if (signal == SIGINT && !pressed.exchange(true)) return;
  if (const char* path = pending.load()) unlink(path);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

// Installs on_signal for `signal` unless it is ignored.
void handle(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  if (action.sa_handler == SIG_IGN) return;
  action = {};
  action.sa_handler = on_signal;
  // A write to a slow pipe goes on after the first Ctrl-C.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}
#else
void on_interrupt(int) { pressed.store(true); }
#endif

}  // namespace

#ifdef _WIN32
// Windows' C run-time resets the handler to the default as it calls it, so
// that the second Ctrl-C is the default's there too.
void catch_interrupt() {
  if (std::signal(SIGINT, on_interrupt) == SIG_IGN) std::signal(SIGINT, SIG_IGN);
}

void remove_on_signal(const char* path) { pending.store(path); }
#else
void catch_interrupt() { handle(SIGINT); }

void remove_on_signal(const char* path) {
  pending.store(path);
  if (path) {
    handle(SIGTERM);
    handle(SIGHUP);
  }
}
#endif

bool interrupted() { return pressed.load(); }

void end_by_interrupt() {
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  std::_Exit(130);   // 128 + SIGINT, should the signal be blocked
}

}  // namespace cli
