/*
 * Runs a Python web server script as a child process for as long as the object lives. The
 * constructor makes a certificate first if https is wanted, starts the script and waits for the
 * port number it writes to a file. The script also logs requests to a file, which is read afresh
 * for each count, and the destructor ends the process.
 */
#include "tests/net/local_web_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace tessaro::test {
namespace {

// Starts a program; with `quiet` its output goes nowhere.
pid_t Spawn(std::vector<std::string> arguments, bool quiet = false) {
  // These pointers lead into the strings of arguments, which must stay unchanged until the spawn;
  // the list has to end in a null pointer.
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

bool RunToEnd(std::vector<std::string> arguments) {
  const pid_t pid = Spawn(std::move(arguments), true);
  int status = 0;
  // The pid is tested first, because waitpid() with -1 would wait for any child.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

LocalWebServer::LocalWebServer(const std::string& root, bool https) : https_(https) {
  std::vector<std::string> arguments = {"python3", TESSARO_UPDATE_SERVER_SCRIPT, "--root", root, "--port-file",
                                        dir_.File("port"), "--log", dir_.File("requests")};
  if (https) {
    const std::string cert = dir_.File("cert.pem");
    const std::string key = dir_.File("key.pem");
    const bool made = RunToEnd({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                                "-addext", "subjectAltName=IP:127.0.0.1", "-batch"});
    if (!made) return;
    arguments.insert(arguments.end(), {"--cert", cert, "--key", key});
  }
  pid_ = Spawn(arguments);
  if (pid_ <= 0) return;
  // Polls for about ten seconds at most, 1000 times 10 ms; text without a number leaves port_ at
  // 0.
  for (int i = 0; i < 1000 && port_ == 0; ++i) {
    std::istringstream(ReadFile(dir_.File("port"))) >> port_;
    if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

LocalWebServer::~LocalWebServer() {
  // kill() with 0 or -1 would signal a whole group of processes.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Collects the ended child so that no zombie remains.
  waitpid(pid_, &status, 0);
}

std::string LocalWebServer::base() const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

int LocalWebServer::Requests(const std::string& path) const {
  std::istringstream lines(ReadFile(dir_.File("requests")));
  int count = 0;
  // Whole lines must match, so "/cut3/setup.exe" does not count for "/setup.exe".
  for (std::string line; std::getline(lines, line);) count += line == path ? 1 : 0;
  return count;
}

}  // namespace tessaro::test
