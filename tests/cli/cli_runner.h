#pragma once
// Runs tessaro-cli as a child process, the way scripts and users run it.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace tessaro::test {

struct CliRun {
  int status = -1;  // the exit status, or 128 + signal
  std::string out;  // standard output
  std::string err;  // standard error
};

struct CliOptions {
  std::string workingFolder;             // empty: the test's own
  std::vector<std::string> environment;  // "NAME=value", added to the test's environment
  long fileSizeLimit = -1;               // RLIMIT_FSIZE in bytes (SIGXFSZ keeps its default action); -1: none
  bool terminal = false;                 // run on a pseudo-terminal, typing `typed` into it
  std::string typed;
  // Called with the program's process id and the terminal's master side at each prompt on the
  // terminal, before the next typed line is sent.
  std::function<void(pid_t pid, int ttyFd)> atPrompt;
};

// Runs the program with `args` in a new session (so without a terminal unless `terminal` is set).
// A run that does not end within 60 seconds is killed and reported with status -1.
CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options = {});

}  // namespace tessaro::test
