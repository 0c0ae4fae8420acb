// Where the rows go: standard output, or a named file that a run replaces
// only once it has written every row.  A named regular file (existing or
// not) is written under a temporary name in its own directory and renamed
// to its name at the end, so that a run that fails or is interrupted
// leaves it as it was and no half-written file under its name; the
// temporary file is removed then, also when the run is ended by a signal.
// A file that exists and is not a regular file (a device, a pipe) is
// written in place.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

class OutputFile {
 public:
  // Opens `path`, "-" for standard output; see failure() when stream() is
  // null.
  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();   // discard()s what commit() did not end

  std::FILE* stream() const { return stream_; }

  // Ends the file written in full (`write_error` 0) or not (the errno of
  // the write that failed): closes and renames a named one, or discard()s
  // it.  False when it could not be written, and then a named file is as
  // before.
  bool commit(int write_error);
  // Drops what was written under a temporary name.
  void discard();

  // "PATH: cannot be written (reason)", or "standard output: ...".
  const std::string& failure() const { return failure_; }

 private:
  void fail(int error);

  std::string path_;        // as given
  std::string target_;      // the file renamed to (a link followed)
  std::string temporary_;   // empty: written in place
  std::FILE* stream_ = nullptr;
  std::string failure_;
};

}  // namespace cli
