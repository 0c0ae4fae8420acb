// The console installed on each thread, and the silent one a thread has
// until something is installed.
#include "runtime/console.h"

namespace rt {

namespace {

class SilentConsole final : public Console {
 public:
  void record(std::string_view, bool) override {}
};

SilentConsole silent;   // stateless: shared by every thread
thread_local Console* installed = nullptr;

}  // namespace

Console& console() { return installed != nullptr ? *installed : silent; }

ConsoleScope::ConsoleScope(Console& console_to_install) : previous_(installed) {
  installed = &console_to_install;
}

ConsoleScope::~ConsoleScope() { installed = previous_; }

}  // namespace rt
