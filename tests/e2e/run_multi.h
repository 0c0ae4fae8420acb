// Runs the program in a fresh temporary directory and collects everything
// it leaves: exit status, standard output, standard error and the two files.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct Run {
  int status = -1;                    // exit status; -1 when killed
  std::string out, err;               // standard output and error, bytes
  std::optional<std::string> result;  // QZ.OUT, when it exists
  std::optional<std::string> request; // QZ.INP after the run
};

inline std::optional<std::string> slurp(const std::filesystem::path& path) {
  if (!std::filesystem::is_regular_file(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void spill(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Where the program's standard output goes.
enum class Console {
  Collected,    // a file, read after the run
  FullDevice,   // /dev/full: every write fails with ENOSPC
  BrokenPipe,   // a pipe whose reading end is closed: every write fails with EPIPE
};

// How the program's process differs from a plain run.
struct Process {
  struct Limit {
    decltype(RLIMIT_CPU) resource;   // RLIMIT_FSIZE, RLIMIT_AS, ...
    rlim_t value;
  };
  std::vector<Limit> limits = {};// set in the process before the program starts
  std::vector<int> closed = {};  // standard descriptors closed at the start
  bool unprivileged = false;     // run as user and group 65534 when root
  std::vector<std::string> wrapper = {};// a command that runs the program, e.g. a tracer
  unsigned processors = 0;       // run on the first this many allowed processors (0: all)
  Console console = Console::Collected;
};

// Restricts the calling process to the first `count` processors it may use
// now; false when it may use fewer.
inline bool keep_processors(unsigned count) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  cpu_set_t kept;
  CPU_ZERO(&kept);
  unsigned taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &kept);
      ++taken;
    }
  }
  return taken == count && sched_setaffinity(0, sizeof kept, &kept) == 0;
}

// How many processors this process may use.
inline unsigned allowed_processors() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  return static_cast<unsigned>(CPU_COUNT(&allowed));
}

// The exit status of a run whose process could not drop its privileges.
constexpr int kCannotDropPrivileges = 126;
constexpr uid_t kUnprivilegedId = 65534;

// Puts the console of the child's standard output as `console` asks.
inline bool redirect_console(Console console) {
  if (console == Console::FullDevice) {
    const int full = open("/dev/full", O_WRONLY);
    return full >= 0 && dup2(full, 1) == 1 && close(full) == 0;
  }
  if (console == Console::BrokenPipe) {
    int ends[2];
    return pipe(ends) == 0 && close(ends[0]) == 0 && dup2(ends[1], 1) == 1 && close(ends[1]) == 0;
  }
  return true;
}

// Starts the program in `work` with standard output and error going to the
// files `out_path` and `err_path` (standard output as `process.console`
// asks); returns the child's process id.
inline pid_t start_multi(const std::filesystem::path& work, const std::string& out_path,
                         const std::string& err_path, const Process& process) {
  std::vector<std::string> command = process.wrapper;
  command.push_back(QZ_MULTI);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    // A run that does not end is stopped by its CPU limit, not waited for.
    const rlimit cpu{120, 120};
    setrlimit(RLIMIT_CPU, &cpu);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    // Opened before the privileges go, so that the unprivileged user needs
    // no way through the directories above the program and the work folder.
    const int program = open(argv[0], O_RDONLY | O_CLOEXEC);
    if (out < 0 || err < 0 || in < 0 || program < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        dup2(in, 0) < 0 || chdir(work.c_str()) != 0) {
      _exit(127);
    }
    for (const int descriptor : {out, err, in}) close(descriptor);
    if (!redirect_console(process.console)) _exit(127);
    for (const int descriptor : process.closed) close(descriptor);
    if (process.processors != 0 && !keep_processors(process.processors)) _exit(127);
    for (const Process::Limit& limit : process.limits) {
      const rlimit value{limit.value, limit.value};
      if (setrlimit(limit.resource, &value) != 0) _exit(127);
    }
    if (process.unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kUnprivilegedId, kUnprivilegedId,
                                                 kUnprivilegedId) != 0 ||
         setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0)) {
      _exit(kCannotDropPrivileges);
    }
    fexecve(program, argv.data(), environ);
    _exit(127);
  }
  return child;
}

// The exit status of the child once it has ended; -1 when it was killed.
inline int exit_status(pid_t child) {
  int wstatus = 0;
  if (child > 0 && waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus)) {
    return WEXITSTATUS(wstatus);
  }
  return -1;
}

// A fresh temporary directory holding the work directory `work`, with the
// request file and the earlier result file laid out as given (none: no
// file).
inline std::filesystem::path fresh_work(const std::optional<std::string>& request,
                                        const std::optional<std::string>& previous) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qz-e2e-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  const std::filesystem::path work = dir / "work";
  std::filesystem::create_directory(work);
  if (request) spill(work / "QZ.INP", *request);
  if (previous) spill(work / "QZ.OUT", *previous);
  return work;
}

// `request`: the content of QZ.INP (none: no file); `previous`: a QZ.OUT
// present before the run (none: no file).  `prepare` may lay out anything
// else in the directory before the run.
template <typename Prepare>
Run run_multi(const std::optional<std::string>& request,
              const std::optional<std::string>& previous, Prepare prepare,
              const Process& process = {}) {
  const std::filesystem::path work = fresh_work(request, previous);
  const std::filesystem::path dir = work.parent_path();
  prepare(work);
  const std::string out_path = (dir / "stdout").string();
  const std::string err_path = (dir / "stderr").string();

  Run run;
  run.status = exit_status(start_multi(work, out_path, err_path, process));
  run.out = slurp(out_path).value_or("<none>");
  run.err = slurp(err_path).value_or("<none>");
  run.result = slurp(work / "QZ.OUT");
  run.request = slurp(work / "QZ.INP");
  std::filesystem::remove_all(dir);
  return run;
}

inline Run run_multi(const std::optional<std::string>& request,
                     const std::optional<std::string>& previous = std::nullopt) {
  return run_multi(request, previous, [](const std::filesystem::path&) {});
}

// The standard output of a run whose procedures wrote no console record.
inline const std::string kQuietStop = " \r\n";

// The error report of a read error in QZ.INP.
inline std::string read_error(const std::string& number, const std::string& reason) {
  return "\nrun-time error " + number + ": READ(QZ.INP)\n- " + reason + "\n";
}

}  // namespace e2e
