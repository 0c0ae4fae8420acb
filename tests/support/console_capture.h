// The console's bytes, captured in a temporary file while the object lives.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/console.h"
#include "runtime/line_console.h"

// Points an rt::LineConsole at a temporary file, then rereads that file from its start whenever
// the bytes are wanted.
class ConsoleCapture {
 public:
  ConsoleCapture() : file_(std::tmpfile()), console_(file_), scope_(console_) {}
  ~ConsoleCapture() { std::fclose(file_); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::string bytes() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    // Stopping at end of file leaves the position there, so later output appends.
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
      text += static_cast<char>(c);
    }
    return text;
  }

 private:
  // Keep this order: console_ is built from file_, and scope_ from console_.
  std::FILE* file_;
  rt::LineConsole console_;
  rt::ConsoleScope scope_;
};
