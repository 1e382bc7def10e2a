#include "cli/interrupt.h"

#include <time.h>

#include <atomic>
#include <cstdint>

#include "cli/terminal_sink.h"
#include "platform/errors.h"

namespace tessaro::cli {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch lock-free values");
static_assert(std::atomic<int64_t>::is_always_lock_free, "the handler may only touch lock-free values");

// Milliseconds on the monotonic clock of the first stop signal; 0 before one arrived.
std::atomic<int64_t> firstSignalMs{0};

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + 1;
}

extern "C" void RequestAbort(int signal, siginfo_t* info, void*) {
  AbortRequested = true;
  const int64_t now = NowMs();
  int64_t first = 0;
  if (firstSignalMs.compare_exchange_strong(first, now)) return;
  // The terminal driver sends Ctrl-C as SI_KERNEL; kill(), timeout and the like send SI_USER.
  const bool typedOnTerminal = signal == SIGINT && info && info->si_code == SI_KERNEL;
  if (!typedOnTerminal || now - first < kSecondInterruptDelayMs) return;
  // The job did not stop in time and the user insists: the default action ends the program.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

}  // namespace

InterruptAborts::InterruptAborts(TerminalSink* sink) : sink_(sink) {
  struct sigaction action {};
  action.sa_sigaction = RequestAbort;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &oldInt_);
  sigaction(SIGTERM, &action, &oldTerm_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &oldXfsz_);
}

InterruptAborts::~InterruptAborts() {
  if (sink_ && Received()) sink_->Error("interrupted: the job was asked to stop and did not run to its end");
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGXFSZ, &oldXfsz_, nullptr);
}

bool InterruptAborts::Received() { return firstSignalMs.load() != 0; }

}  // namespace tessaro::cli
