// Which owners can show the confirmation dialogs: those that implement ConfirmationOwner. Apart from
// the questions themselves, so that a program with a single kind of owner can answer it without
// run-time type information.
#include "platform/confirmations.h"

namespace tessaro {

ConfirmationOwner* ConfirmationsOf(UiSink* owner) { return dynamic_cast<ConfirmationOwner*>(owner); }

}  // namespace tessaro
