// The console: where the routines' progress records go.
//
// Every console record is the text of one formatted record; `advance` is
// false when the record's format ends with the no-advance mark `\`.  What
// becomes of the records is the business of the console installed on the
// calling thread: the batch program installs its line console on standard
// output (line_console.h), the library one that hands the records to the
// caller's progress callback, and a thread without one discards them.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace rt {

// A console record kept for later: its text and its advance mark.
struct HeldRecord {
  std::string text;
  bool advance = true;
};

class Console {
 public:
  virtual ~Console() = default;
  virtual void record(std::string_view text, bool advance = true) = 0;
  // Records written earlier and held, in their order, as if each were
  // written now.
  virtual void replay(std::span<const HeldRecord> held) {
    for (const HeldRecord& record : held) this->record(record.text, record.advance);
  }
  // The end of a normal run.  Only the batch console writes anything.
  virtual void stop() {}
};

// This thread's console.
Console& console();

// Installs a console on the calling thread for the scope's lifetime.
class ConsoleScope {
 public:
  explicit ConsoleScope(Console& installed);
  ~ConsoleScope();
  ConsoleScope(const ConsoleScope&) = delete;
  ConsoleScope& operator=(const ConsoleScope&) = delete;

 private:
  Console* previous_;
};

constexpr bool kNoAdvance = false;

}  // namespace rt
