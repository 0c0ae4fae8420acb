// Runs the command-line tool with arguments and standard input, in a fresh
// temporary directory, and collects its exit status, both output streams
// and the files the directory holds at the end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace cli_test {

struct Run {
  int status = -1;         // exit status; -1 when it did not exit
  int signal = 0;          // the signal that ended it, if one did
  std::string out, err;
  std::map<std::string, std::string> files;   // by name, besides stdin, stdout and stderr
};

// How the program runs.
struct Conditions {
  bool terminal = false;             // standard error is a pseudo-terminal, collected as `err`
  rlim_t address_space = 0;          // the most bytes it may map (0: no limit)
  std::size_t interrupt_after = 0;   // `signal` once the files written hold this many bytes
  int signal = SIGINT;
  std::map<std::string, std::string> files = {};   // in the directory before the run
};

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Run run(const std::vector<std::string>& args, const std::string& input = "",
               const Conditions& conditions = {}) {
  const bool terminal = conditions.terminal;
  std::string pattern = (std::filesystem::temp_directory_path() / "rhosq-cli-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  const std::string in_path = (dir / "stdin").string(), out_path = (dir / "stdout").string(),
                    err_path = (dir / "stderr").string();
  std::ofstream(in_path, std::ios::binary) << input;
  for (const auto& [name, text] : conditions.files) std::ofstream(dir / name, std::ios::binary) << text;
  const auto standard = [&](const std::filesystem::path& path) {
    return path == in_path || path == out_path || path == err_path;
  };
  // The bytes written so far: standard output's and any new file's.
  const auto written = [&] {
    std::size_t bytes = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      const bool output = entry.path() == out_path || (!standard(entry.path()) &&
                                                       !conditions.files.count(entry.path().filename().string()));
      if (output) bytes += std::size_t(entry.file_size(error));
    }
    return bytes;
  };
  std::vector<char*> argv{const_cast<char*>(QZ_RHOSQ)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  Run result;
  int master = -1;
  std::string slave;
  if (terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
    slave = ptsname(master);
  }
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = terminal ? open(slave.c_str(), O_WRONLY | O_NOCTTY)
                             : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    const rlimit limit{conditions.address_space, conditions.address_space};
    if (conditions.address_space > 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    execv(QZ_RHOSQ, argv.data());
    _exit(127);
  }
  // The terminal's output is read while the program runs, so that it never
  // waits for room.
  std::string shown;
  int wstatus = 0;
  bool interrupted = false;
  for (;;) {
    if (conditions.interrupt_after > 0 && !interrupted && written() >= conditions.interrupt_after) {
      kill(child, conditions.signal);
      interrupted = true;
    }
    if (terminal) {
      pollfd ready{master, POLLIN, 0};
      char bytes[4096];
      while (poll(&ready, 1, 10) > 0 && (ready.revents & POLLIN)) {
        const ssize_t got = read(master, bytes, sizeof bytes);
        if (got <= 0) break;
        shown.append(bytes, std::size_t(got));
      }
    }
    const bool watch = terminal || (conditions.interrupt_after > 0 && !interrupted);
    const pid_t done = child > 0 ? waitpid(child, &wstatus, watch ? WNOHANG : 0) : -1;
    if (done == child && WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (done == child && WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    if (done != 0) break;
    if (watch && !terminal) usleep(1000);
  }
  if (terminal) close(master);
  result.out = slurp(out_path);
  result.err = terminal ? shown : slurp(err_path);
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!standard(entry.path())) result.files[entry.path().filename().string()] = slurp(entry.path());
  }
  std::filesystem::remove_all(dir);
  return result;
}

}  // namespace cli_test
