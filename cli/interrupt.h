#pragma once
// While alive, the first Ctrl-C (SIGINT) or SIGTERM asks the running job to stop (AbortRequested), so
// it ends cleanly: outputs untouched, temporary files removed. A second one ends the program at once.

#include <csignal>

namespace tessaro::cli {

class InterruptAborts {
 public:
  InterruptAborts();
  ~InterruptAborts();
  InterruptAborts(const InterruptAborts&) = delete;
  InterruptAborts& operator=(const InterruptAborts&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

}  // namespace tessaro::cli
