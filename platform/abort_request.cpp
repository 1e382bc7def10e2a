/*
 * Passes event handling to the owner and settles whether an abort request ends a loop.
 */
#include "platform/abort_request.h"

#include <string>

#include "platform/confirmations.h"
#include "platform/errors.h"
#include "platform/ui_sink.h"

namespace tessaro {

void PumpMessages(UiSink* owner) {
  if (owner && !AbortRequested) owner->PumpMessages();
}

bool AbortConfirmed(UiSink* owner, std::string_view question, bool* confirmCancel) {
  if (!confirmCancel || !*confirmCancel) return true;
  CancelQuestion q{std::string(question), *confirmCancel};
  const int abort = AskCancel(owner, q);
  if (q.confirmCancel) *confirmCancel = *q.confirmCancel;
  if (abort) return true;
  // A declined request left set would be found again at the loop's next check.
  AbortRequested = false;
  return false;
}

}  // namespace tessaro
