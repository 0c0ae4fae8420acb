// The request and result files on POSIX descriptors.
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
#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

#include "runtime/fatal.h"

namespace rt {

namespace {

constexpr const char* kOpenError = "F6401";
constexpr const char* kReadError = "F6507";
constexpr const char* kOutOfMemory = "F6508";
constexpr const char* kWriteError = "F6601";
constexpr const char* kCloseError = "F6701";
constexpr mode_t kNewFileMode = 0666;   // narrowed by the umask
constexpr std::size_t kReadChunk = 65536;

// Writes all of `data`, resuming after partial writes and interruptions.
bool write_all(int descriptor, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(descriptor, data.data(), data.size());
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
      const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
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

// Only a regular file has a length to cut; a device or pipe is written on.
bool is_regular_file(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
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
  do result = ::fdatasync(descriptor); while (result != 0 && errno == EINTR);
  if (result != 0 && cannot_be_synced(errno)) {
    do result = ::fsync(descriptor); while (result != 0 && errno == EINTR);
  }
  return result == 0 || cannot_be_synced(errno);
}

}  // namespace

InputFile::InputFile(const char* name) : name_(name), reader_(std::string()) {
  const int descriptor = ::open(name_.c_str(), O_RDONLY | O_CREAT, kNewFileMode);
  if (descriptor < 0) file_error(FileOp::Open, kOpenError, name_.c_str(), "cannot open file");
  std::string content;
  const ReadOutcome outcome = read_all(descriptor, content);
  ::close(descriptor);   // read-only: nothing can be lost in closing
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
  if (is_open()) ::close(descriptor_);
}

void OutputFile::open() {
  close();
  descriptor_ = ::open(name_.c_str(), O_RDWR | O_CREAT, kNewFileMode);
  if (descriptor_ < 0) file_error(FileOp::Open, kOpenError, name_.c_str(), "cannot open file");
  regular_ = is_regular_file(descriptor_);
  written_since_open_ = false;
  whole_records_end_ = 0;
}

void OutputFile::write_record(std::string_view text) {
  if (!is_open()) open();
  if (!written_since_open_) {
    if (regular_ && ::ftruncate(descriptor_, 0) != 0) write_failed();
    written_since_open_ = true;
  }
  std::string record(text);
  record += "\r\n";
  if (!write_all(descriptor_, record)) write_failed();
  whole_records_end_ += static_cast<off_t>(record.size());
}

// Whatever part of the record reached the file is cut off again; should the
// cut fail as well, the write error is still the one to report.
void OutputFile::write_failed() {
  if (regular_) static_cast<void>(::ftruncate(descriptor_, whole_records_end_));
  file_error(FileOp::Write, kWriteError, name_.c_str(), "cannot write file");
}

// A failed flush means the records may not be on the storage: it is reported
// as an error in closing, like a failed close(2), which can report the same.
void OutputFile::close() {
  if (!is_open()) return;
  const int descriptor = descriptor_;
  descriptor_ = -1;
  const bool synced = sync_to_storage(descriptor);
  if (::close(descriptor) != 0 || !synced) {
    file_error(FileOp::Close, kCloseError, name_.c_str(), "cannot close file");
  }
}

}  // namespace rt
