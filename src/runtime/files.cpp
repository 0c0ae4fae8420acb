// The request and result files on POSIX descriptors (on Windows, the C
// run-time library's descriptors in binary mode: posix_io.h).
//
// The request file is opened read-only, created when missing, read whole
// into the free-form reader and released; running out of memory on a huge
// file is reported as a read error.  The result file is opened for reading
// and writing without truncation, created when missing; the first record
// after an opening truncates it to length 0 (a regular file; a device such
// as /dev/null is simply written on), and each record with its CR LF is
// passed to write(2) at once, so nothing waits in a buffer when the run ends
// with an error.
//
// The result file never keeps a torn record: when a record cannot be written
// whole (ENOSPC, EFBIG, any short write), a regular file is cut back to the
// end of the last whole record before the write error is reported.  Before
// it is closed the file is flushed to stable storage (fdatasync, or fsync
// where that is not supported), so that a finished run's records survive a
// crash of the system; a target that cannot be synced at all (a device such
// as /dev/null, a pipe) is closed without.  The file is rewritten in place,
// never replaced by a renamed copy, so a read-only directory or a device
// target works as well as a regular file.
//
// Two runs in one directory would write their records over each other.  So
// the first opening of a regular result file takes an exclusive advisory
// lock on it (flock), before anything is written, and keeps it on a
// duplicate of the descriptor until the OutputFile goes (or the process
// ends), across the closing and reopening of a single request's
// placeholder; a run that finds the lock taken ends with the open error and
// leaves the file as it was.  A file system without such locks is written
// unlocked, as before; a device or pipe is never locked, so that any number
// of runs may write to /dev/null.
#include "runtime/files.h"

#include <cerrno>
#include <new>
#include <utility>

#include "runtime/fatal.h"
#include "runtime/posix_io.h"

namespace rt {

namespace {

constexpr const char* kOpenError = "F6401";
constexpr const char* kReadError = "F6507";
constexpr const char* kOutOfMemory = "F6508";
constexpr const char* kWriteError = "F6601";
constexpr const char* kCloseError = "F6701";
constexpr std::size_t kReadChunk = 65536;

// Writes all of `data`, resuming after partial writes and interruptions.
bool write_all(int descriptor, std::string_view data) {
  while (!data.empty()) {
    const os::byte_count written = os::write_some(descriptor, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

enum class ReadOutcome { Done, Failed, OutOfMemory };

// Reads the whole of `descriptor` into `content`.  When memory runs out,
// `content` is released before returning.
ReadOutcome read_all(int descriptor, std::string& content) {
  char chunk[kReadChunk];
  try {
    for (;;) {
      const os::byte_count got = os::read_some(descriptor, chunk, sizeof chunk);
      if (got == 0) return ReadOutcome::Done;
      if (got < 0) {
        if (errno == EINTR) continue;
        return ReadOutcome::Failed;
      }
      content.append(chunk, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    std::string().swap(content);
    return ReadOutcome::OutOfMemory;
  }
}

// An error of a sync call that says the object cannot be synced at all,
// rather than that its data did not reach the storage.
bool cannot_be_synced(int error) {
  return error == EINVAL || error == EROFS || error == ENOTSUP;
}

// Flushes the data of `descriptor` to stable storage.  False only when the
// flush failed on an object that can be synced.
bool sync_to_storage(int descriptor) {
  int result;
  do result = os::sync_data(descriptor); while (result != 0 && errno == EINTR);
  if (result != 0 && cannot_be_synced(errno)) {
    do result = os::sync_all(descriptor); while (result != 0 && errno == EINTR);
  }
  return result == 0 || cannot_be_synced(errno);
}

}  // namespace

InputFile::InputFile(const char* name) : name_(name), reader_(std::string()) {
  const int descriptor = os::open_read(name_.c_str());
  if (descriptor < 0) file_error(FileOp::Open, kOpenError, name_.c_str(), "cannot open file");
  std::string content;
  const ReadOutcome outcome = read_all(descriptor, content);
  os::close_file(descriptor);   // read-only: nothing can be lost in closing
  if (outcome == ReadOutcome::Failed) {
    file_error(FileOp::Read, kReadError, name_.c_str(), "cannot read file");
  }
  if (outcome == ReadOutcome::OutOfMemory) {
    file_error(FileOp::Read, kOutOfMemory, name_.c_str(), "out of memory");
  }
  reader_ = ListReader(std::move(content));
}

void InputFile::read(std::span<const ReadTarget> targets) {
  const ReadError error = reader_.read(targets);
  if (error) file_error(FileOp::Read, error.number, name_.c_str(), error.reason);
}

void InputFile::close() { reader_ = ListReader(std::string()); }

OutputFile::OutputFile(const char* name) : name_(name) {}

OutputFile::~OutputFile() {
  if (is_open()) os::close_file(descriptor_);
  if (lock_descriptor_ >= 0) os::close_file(lock_descriptor_);
}

void OutputFile::open() {
  close();
  descriptor_ = os::open_read_write(name_.c_str());
  if (descriptor_ < 0) file_error(FileOp::Open, kOpenError, name_.c_str(), "cannot open file");
  // Only a regular file has a length to cut; a device or pipe is written on.
  regular_ = os::is_regular_file(descriptor_);
  if (regular_ && !lock_checked_) lock_for_this_run();
  written_since_open_ = false;
  whole_records_end_ = 0;
}

void OutputFile::lock_for_this_run() {
  lock_checked_ = true;
  const os::LockOutcome outcome = os::lock_exclusively(descriptor_);
  if (outcome == os::LockOutcome::Busy) {
    os::close_file(descriptor_);
    descriptor_ = -1;
    file_error(FileOp::Open, kOpenError, name_.c_str(), "file in use by another run");
  }
  if (outcome == os::LockOutcome::Locked) lock_descriptor_ = os::duplicate(descriptor_);
}

void OutputFile::write_record(std::string_view text) {
  if (!is_open()) open();
  if (!written_since_open_) {
    if (regular_ && os::truncate_file(descriptor_, 0) != 0) write_failed();
    written_since_open_ = true;
  }
  std::string record(text);
  record += "\r\n";
  if (!write_all(descriptor_, record)) write_failed();
  whole_records_end_ += static_cast<os::file_offset>(record.size());
}

// Whatever part of the record reached the file is cut off again; should the
// cut fail as well, the write error is still the one to report.
void OutputFile::write_failed() {
  if (regular_) static_cast<void>(os::truncate_file(descriptor_, whole_records_end_));
  file_error(FileOp::Write, kWriteError, name_.c_str(), "cannot write file");
}

// A failed flush means the records may not be on the storage: it is reported
// as an error in closing, like a failed close(2), which can report the same.
void OutputFile::close() {
  if (!is_open()) return;
  const int descriptor = descriptor_;
  descriptor_ = -1;
  const bool synced = sync_to_storage(descriptor);
  if (os::close_file(descriptor) != 0 || !synced) {
    file_error(FileOp::Close, kCloseError, name_.c_str(), "cannot close file");
  }
}

}  // namespace rt
