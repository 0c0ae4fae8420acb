// The console's bytes, captured in a temporary file while the object lives.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/console.h"

class ConsoleCapture {
 public:
  ConsoleCapture() : file_(std::tmpfile()) { rt::console().reset(file_); }
  ~ConsoleCapture() {
    rt::console().reset(stdout);
    std::fclose(file_);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::string bytes() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
      text += static_cast<char>(c);
    }
    return text;
  }

 private:
  std::FILE* file_;
};
