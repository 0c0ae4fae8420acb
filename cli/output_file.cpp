// The output file of a run, written under a temporary name beside it.  The
// temporary name is the file's own with a dot before it and a random
// suffix after it, made with O_EXCL so that no other file is taken over;
// it gets the mode of the file it replaces (a new one: 0666 less the
// umask, as a shell's redirection gives).
#include "output_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "echo.h"
#include "interrupt.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

constexpr int kNameTries = 100;

#ifdef _WIN32
constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
constexpr int kMode = _S_IREAD | _S_IWRITE;
#else
constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr int kMode = 0666;
#endif

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path), target_(path) {
  if (path == "-") {
    stream_ = stdout;
    return;
  }
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    stream_ = std::fopen(path.c_str(), "wb");
    if (!stream_) fail(errno);
    return;
  }
  if (fs::is_symlink(fs::symlink_status(path, error)) && fs::exists(status)) {
    target_ = fs::canonical(path, error).string();
    if (error) {
      fail(error.value());
      return;
    }
  }
  const fs::path target(target_);
  std::random_device entropy;
  std::mt19937_64 random((std::uint64_t(entropy()) << 32) ^ entropy());
  int fd = -1;
  for (int attempt = 0; attempt < kNameTries && fd < 0; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx", (unsigned long long)(random() >> 16));
    temporary_ = (target.parent_path() / ("." + target.filename().string() + suffix)).string();
    fd = ::open(temporary_.c_str(), kCreate, kMode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int cause = errno;
    temporary_.clear();
    fail(cause);
    return;
  }
  remove_on_signal(temporary_.c_str());
#ifndef _WIN32
  struct stat replaced {};
  if (::stat(target_.c_str(), &replaced) == 0) (void)::fchmod(fd, replaced.st_mode & 07777);
#endif
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    const int cause = errno;
    ::close(fd);
    discard();
    fail(cause);
  }
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::fail(int error) {
  const std::string name = path_ == "-" ? "standard output" : echo(path_);
  failure_ = name + ": cannot be written";
  if (error != 0) failure_ += std::string(" (") + std::strerror(error) + ")";
}

bool OutputFile::commit(int write_error) {
  if (!stream_) return false;
  bool written = write_error == 0;
  int cause = write_error;
  std::FILE* file = std::exchange(stream_, nullptr);
  errno = 0;
  if (file != stdout && std::fclose(file) != 0 && written) written = false, cause = errno;
  if (written && !temporary_.empty()) {
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) {
      written = false, cause = error.value();
    } else {
      remove_on_signal(nullptr);
      temporary_.clear();
    }
  }
  if (!written) {
    discard();
    fail(cause);
  }
  return written;
}

void OutputFile::discard() {
  if (stream_ && stream_ != stdout) std::fclose(stream_);
  stream_ = nullptr;
  if (temporary_.empty()) return;
  remove_on_signal(nullptr);
  std::remove(temporary_.c_str());
  temporary_.clear();
}

}  // namespace cli
