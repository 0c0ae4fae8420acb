// The request and result files on POSIX descriptors.
//
// The request file is opened read-only, created when missing, read whole
// into the free-form reader and released.  The result file is opened for
// reading and writing without truncation, created when missing; the first
// record after an opening truncates it to length 0 (a regular file; a device
// such as /dev/null is simply written on), and each record with its
// CR LF is passed to write(2) at once, so nothing waits in a buffer when the
// run ends with an error.
#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "runtime/fatal.h"

namespace rt {

namespace {

constexpr const char* kOpenError = "F6401";
constexpr const char* kReadError = "F6507";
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

// Reads the whole of `descriptor` into `content`.
bool read_all(int descriptor, std::string& content) {
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.append(chunk, static_cast<std::size_t>(got));
  }
}

// Only a regular file has a length to cut; a device or pipe is written on.
bool is_regular_file(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

InputFile::InputFile(const char* name) : name_(name), reader_(std::string()) {
  const int descriptor = ::open(name_.c_str(), O_RDONLY | O_CREAT, kNewFileMode);
  if (descriptor < 0) file_error(FileOp::Open, kOpenError, name_.c_str(), "cannot open file");
  std::string content;
  if (!read_all(descriptor, content)) {
    file_error(FileOp::Read, kReadError, name_.c_str(), "cannot read file");
  }
  ::close(descriptor);   // read-only: nothing can be lost in closing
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
  written_since_open_ = false;
}

void OutputFile::write_record(std::string_view text) {
  if (!is_open()) open();
  if (!written_since_open_) {
    if (is_regular_file(descriptor_) && ::ftruncate(descriptor_, 0) != 0) {
      file_error(FileOp::Write, kWriteError, name_.c_str(), "cannot write file");
    }
    written_since_open_ = true;
  }
  std::string record(text);
  record += "\r\n";
  if (!write_all(descriptor_, record)) {
    file_error(FileOp::Write, kWriteError, name_.c_str(), "cannot write file");
  }
}

void OutputFile::close() {
  if (!is_open()) return;
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) {
    file_error(FileOp::Close, kCloseError, name_.c_str(), "cannot close file");
  }
}

}  // namespace rt
