#include "cli/interrupt.h"

#include "platform/errors.h"

namespace tessaro::cli {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch a lock-free flag");

extern "C" void RequestAbort(int signal) {
  AbortRequested = true;
  // The next signal of this kind takes its default action.
  std::signal(signal, SIG_DFL);
}

}  // namespace

InterruptAborts::InterruptAborts() {
  struct sigaction action {};
  action.sa_handler = RequestAbort;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &oldInt_);
  sigaction(SIGTERM, &action, &oldTerm_);
}

InterruptAborts::~InterruptAborts() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
}

}  // namespace tessaro::cli
