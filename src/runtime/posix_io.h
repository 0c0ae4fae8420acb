// The few operating-system calls of the batch program's files and process,
// under one set of names: on POSIX systems the calls themselves, on Windows
// their equivalents in the C run-time library (io.h).
//
// On Windows every descriptor and standard stream is put in binary mode, so
// that the bytes read and written are the bytes in the file: in text mode
// the run-time library would turn each LF written into CR LF (a record's
// CR LF into CR CR LF) and end a read at the first Ctrl-Z (0x1A).
#pragma once

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <climits>
#include <cstdint>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rt::os {

// What an attempt at an exclusive lock on a file met: the lock, another
// holder, or a file or system without such locks.
enum class LockOutcome { Locked, Busy, NotSupported };

#ifdef _WIN32

using file_offset = std::int64_t;
using byte_count = int;   // what _read and _write return
inline constexpr const char* kNullDevice = "NUL";
inline constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;

inline int open_read(const char* name) {
  return ::_open(name, _O_RDONLY | _O_CREAT | _O_BINARY, kNewFileMode);
}
inline int open_read_write(const char* name) {
  return ::_open(name, _O_RDWR | _O_CREAT | _O_BINARY, kNewFileMode);
}
// One call moves at most INT_MAX bytes; the callers loop over partial
// transfers.
inline unsigned transfer_size(std::size_t size) {
  return static_cast<unsigned>(size < INT_MAX ? size : INT_MAX);
}
inline byte_count read_some(int descriptor, char* buffer, std::size_t size) {
  return ::_read(descriptor, buffer, transfer_size(size));
}
inline byte_count write_some(int descriptor, const char* data, std::size_t size) {
  return ::_write(descriptor, data, transfer_size(size));
}
inline int close_file(int descriptor) { return ::_close(descriptor); }
inline bool is_regular_file(int descriptor) {
  struct _stat64 status {};
  return ::_fstat64(descriptor, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}
// Returns 0 or -1 with errno, as ftruncate does.
inline int truncate_file(int descriptor, file_offset length) {
  const errno_t error = ::_chsize_s(descriptor, length);
  if (error == 0) return 0;
  errno = error;
  return -1;
}
// _commit (FlushFileBuffers) flushes data and metadata alike.
inline int sync_data(int descriptor) { return ::_commit(descriptor); }
inline int sync_all(int descriptor) { return ::_commit(descriptor); }
// No system handle: not open (-1), or, in a process without a console, a
// standard descriptor bound to nothing (-2).
inline bool is_closed(int descriptor) { return ::_get_osfhandle(descriptor) < 0; }
// Opens the null device on `descriptor` (a closed standard descriptor).
inline bool open_null_device_on(int descriptor) {
  const int opened = ::_open(kNullDevice, _O_RDWR | _O_BINARY);
  if (opened < 0) return false;
  if (opened == descriptor) return true;
  const bool moved = ::_dup2(opened, descriptor) == 0;
  ::_close(opened);
  return moved;
}
// Windows has no file-size signal: a write beyond a limit simply fails;
// nor a broken-pipe signal: such a write fails as well.
inline void ignore_file_size_signal() {}
inline void ignore_broken_pipe_signal() {}
// Windows has no advisory lock that the C run-time library offers:
// every file is taken as if it were not locked by anyone.
inline LockOutcome lock_exclusively(int /*descriptor*/) { return LockOutcome::NotSupported; }
inline int duplicate(int descriptor) { return ::_dup(descriptor); }
inline void binary_stream(std::FILE* stream) { ::_setmode(::_fileno(stream), _O_BINARY); }

#else

using file_offset = off_t;
using byte_count = ssize_t;
inline constexpr const char* kNullDevice = "/dev/null";
inline constexpr mode_t kNewFileMode = 0666;   // narrowed by the umask

inline int open_read(const char* name) { return ::open(name, O_RDONLY | O_CREAT, kNewFileMode); }
inline int open_read_write(const char* name) {
  return ::open(name, O_RDWR | O_CREAT, kNewFileMode);
}
inline byte_count read_some(int descriptor, char* buffer, std::size_t size) {
  return ::read(descriptor, buffer, size);
}
inline byte_count write_some(int descriptor, const char* data, std::size_t size) {
  return ::write(descriptor, data, size);
}
inline int close_file(int descriptor) { return ::close(descriptor); }
inline bool is_regular_file(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}
inline int truncate_file(int descriptor, file_offset length) {
  return ::ftruncate(descriptor, length);
}
inline int sync_data(int descriptor) { return ::fdatasync(descriptor); }
inline int sync_all(int descriptor) { return ::fsync(descriptor); }
inline bool is_closed(int descriptor) {
  return ::fcntl(descriptor, F_GETFD) < 0 && errno == EBADF;
}
// open(2) takes the lowest free descriptor, which is `descriptor` when those
// below it are open.
inline bool open_null_device_on(int /*descriptor*/) { return ::open(kNullDevice, O_RDWR) >= 0; }
inline void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }
// A write to a pipe whose reader is gone then fails with EPIPE instead of
// ending the process.
inline void ignore_broken_pipe_signal() { std::signal(SIGPIPE, SIG_IGN); }
// An advisory lock on the whole file, held by the open file description:
// by every duplicate of the descriptor, until the last is closed.
inline LockOutcome lock_exclusively(int descriptor) {
  int result;
  do result = ::flock(descriptor, LOCK_EX | LOCK_NB); while (result != 0 && errno == EINTR);
  if (result == 0) return LockOutcome::Locked;
  return errno == EWOULDBLOCK ? LockOutcome::Busy : LockOutcome::NotSupported;
}
inline int duplicate(int descriptor) { return ::dup(descriptor); }
inline void binary_stream(std::FILE* /*stream*/) {}

#endif

}  // namespace rt::os
