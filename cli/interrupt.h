#pragma once
// While alive, Ctrl-C (SIGINT) or SIGTERM asks the running job to stop (AbortRequested), so it ends
// cleanly: outputs untouched, temporary files removed. Further signals only repeat the request:
// `timeout` and service managers signal the whole process group, so a program often gets the same
// signal twice at once. Only a Ctrl-C typed on the terminal at least kSecondInterruptDelayMs after the
// first one, when the job has not stopped by then, ends the program at once. SIGXFSZ is ignored, so
// that a write over the file-size limit fails (EFBIG) and the job cleans up as for a full disk.

#include <csignal>

namespace tessaro::cli {

inline constexpr long kSecondInterruptDelayMs = 1500;

class TerminalSink;

class InterruptAborts {
 public:
  // When `sink` is given, a run that a signal interrupted says so there when this object ends, also
  // in quiet mode (errors are always written).
  explicit InterruptAborts(TerminalSink* sink = nullptr);
  ~InterruptAborts();
  InterruptAborts(const InterruptAborts&) = delete;
  InterruptAborts& operator=(const InterruptAborts&) = delete;

  // True once a stop signal arrived while an InterruptAborts was alive.
  static bool Received();

 private:
  TerminalSink* sink_;
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  struct sigaction oldXfsz_ {};
};

}  // namespace tessaro::cli
