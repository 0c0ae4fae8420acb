#include "interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace cli {
namespace {

std::atomic<bool> pressed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may set it");

void on_interrupt(int) { pressed.store(true); }

}  // namespace

#ifdef _WIN32
// Windows' C run-time resets the handler to the default as it calls it, so
// that the second Ctrl-C is the default's there too.
void catch_interrupt() {
  if (std::signal(SIGINT, on_interrupt) == SIG_IGN) std::signal(SIGINT, SIG_IGN);
}
#else
void catch_interrupt() {
  struct sigaction action {};
  sigaction(SIGINT, nullptr, &action);
  if (action.sa_handler == SIG_IGN) return;
  action = {};
  action.sa_handler = on_interrupt;
  // The second Ctrl-C is the default's; a write to a slow pipe goes on.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}
#endif

bool interrupted() { return pressed.load(); }

void end_by_interrupt() {
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  std::_Exit(130);   // 128 + SIGINT, should the signal be blocked
}

}  // namespace cli
