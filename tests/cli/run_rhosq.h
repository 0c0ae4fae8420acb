// Runs the command-line tool with arguments and standard input, in a fresh
// temporary directory, and collects its exit status and both output streams.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cli_test {

struct Run {
  int status = -1;         // exit status; -1 when it did not exit
  std::string out, err;
};

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Run run(const std::vector<std::string>& args, const std::string& input = "") {
  std::string pattern = (std::filesystem::temp_directory_path() / "rhosq-cli-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  const std::string in_path = (dir / "stdin").string(), out_path = (dir / "stdout").string(),
                    err_path = (dir / "stderr").string();
  std::ofstream(in_path, std::ios::binary) << input;
  std::vector<char*> argv{const_cast<char*>(QZ_RHOSQ)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  Run result;
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    execv(QZ_RHOSQ, argv.data());
    _exit(127);
  }
  int wstatus = 0;
  if (child > 0 && waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  }
  result.out = slurp(out_path);
  result.err = slurp(err_path);
  std::filesystem::remove_all(dir);
  return result;
}

}  // namespace cli_test
