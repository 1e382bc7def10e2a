/*
 * Runs the command-line program in a child process, gathers its output and reports how it ended.
 * RunCli() makes a pipe for each output and forks, on a pseudo-terminal if asked. The child goes
 * into Exec() and never returns from it, while the parent stays in Collect() until both pipes
 * close or the time is up. Only then is the child reaped and its wait status turned into one
 * number.
 */
#include "tests/cli/cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace tessaro::test {
namespace {

// Runs in the forked child, so it leaves with _exit, which skips the test's own exit handlers and
// buffers.
[[noreturn]] void Exec(const std::vector<std::string>& args, const CliOptions& options) {
  if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
  // putenv keeps the pointer, so the strings must live until execv; they belong to `options`.
  for (const auto& e : options.environment) putenv(const_cast<char*>(e.c_str()));
  if (options.fileSizeLimit >= 0) {
    // The default action (the end of the program) stays: the program itself must ignore the signal.
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::vector<char*> argv;
  static std::string program = TESSARO_CLI_PATH;
  argv.push_back(program.data());
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Reads the child's outputs until both close or the time runs out.
bool Collect(int outFd, int errFd, int ttyFd, pid_t pid, const CliOptions& options, CliRun* run) {
  const std::string& typed = options.typed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  size_t typedSent = 0;
  std::string sincePrompt;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // poll ignores a negative descriptor, which drops closed pipes and an absent terminal.
    pollfd fds[3] = {{outOpen ? outFd : -1, POLLIN, 0}, {errOpen ? errFd : -1, POLLIN, 0}, {ttyFd, POLLIN, 0}};
    if (poll(fds, 3, 100) < 0) continue;
    char buf[65536];
    for (int i = 0; i < 2; ++i) {
      // A pipe closed without data may report only POLLHUP; the read then returns 0 and marks it
      // closed.
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? run->out : run->err).append(buf, static_cast<size_t>(n));
      } else {
        (i == 0 ? outOpen : errOpen) = false;
      }
    }
    if (ttyFd >= 0 && (fds[2].revents & POLLIN)) {
      // What the program writes on its terminal goes to the error text; a prompt (ending in ": ") gets
      // the next typed line.
      const ssize_t n = read(ttyFd, buf, sizeof buf);
      if (n > 0) {
        run->err.append(buf, static_cast<size_t>(n));
        sincePrompt.append(buf, static_cast<size_t>(n));
      }
      // With "a\nb\n" typed, the first prompt gets "a\n" and the next "b\n".
      const size_t end = typed.find('\n', typedSent);
      if (sincePrompt.size() >= 2 && sincePrompt.compare(sincePrompt.size() - 2, 2, ": ") == 0 &&
          end != std::string::npos) {
        if (options.atPrompt) options.atPrompt(pid, ttyFd);
        if (write(ttyFd, typed.data() + typedSent, end + 1 - typedSent) < 0) return false;
        typedSent = end + 1;
        sincePrompt.clear();
      }
    }
  }
  return true;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options) {
  CliRun run;
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return run;
  int ttyFd = -1;
  pid_t pid;
  if (options.terminal) {
    pid = forkpty(&ttyFd, nullptr, nullptr, nullptr);
  } else {
    pid = fork();
  }
  if (pid < 0) return run;
  if (pid == 0) {
    if (!options.terminal) setsid();
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    Exec(args, options);
  }
  // While the parent held these write ends, the pipes would never report their end.
  close(outPipe[1]);
  close(errPipe[1]);
  const bool ended = Collect(outPipe[0], errPipe[0], ttyFd, pid, options, &run);
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(outPipe[0]);
  close(errPipe[0]);
  if (ttyFd >= 0) close(ttyFd);
  if (!ended) return run;
  // A child ended by SIGINT (2) gives 130.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace tessaro::test
