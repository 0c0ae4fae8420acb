// The request and result files.
//
// Both are opened by name in the current directory; a missing file is created
// empty.  Failures of opening, reading, writing or closing end the run with
// the file error report (fatal.h), naming the file; so does running out of
// memory while the request file is read.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "runtime/list_reader.h"
#include "runtime/posix_io.h"

namespace rt {

// The request file, read in free form.  Its whole content is read when it
// is opened.
class InputFile {
 public:
  explicit InputFile(const char* name);   // opens (creating it if missing)
  void read(std::span<const ReadTarget> targets);   // one read statement
  void close();

 private:
  std::string name_;
  ListReader reader_;
};

// The result file: records with CR LF line ends.  Opening keeps the content;
// the first write after an opening cuts the file off at the start.  Every
// record is handed to the system as it is written, so that a later error
// exit keeps it.  A record that cannot be written whole (a full disk, a
// file-size limit) is cut off again before the write error is reported, so
// that a regular file only ever holds whole records.  Closing flushes the
// file to stable storage first.  The first opening of a regular file locks
// it for as long as the OutputFile lives; one that another run has locked
// is not opened (an open error).
class OutputFile {
 public:
  explicit OutputFile(const char* name);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void open();
  bool is_open() const { return descriptor_ >= 0; }
  void write_record(std::string_view text);   // text + CR LF, written at once;
                                              // opens the file first if needed
  void close();                               // syncs, then closes; no effect
                                              // when not open

 private:
  [[noreturn]] void write_failed();
  void lock_for_this_run();

  std::string name_;
  int descriptor_ = -1;
  bool regular_ = false;              // a regular file, which has a length to cut
  bool written_since_open_ = false;
  os::file_offset whole_records_end_ = 0;   // where the last whole record ends
  bool lock_checked_ = false;         // the lock was tried at an opening
  int lock_descriptor_ = -1;          // holds the lock, when one was taken
};

}  // namespace rt
