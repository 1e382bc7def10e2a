/*
 * Routes each question to the owner's dialog and falls back to 0, the negative answer, when the
 * owner has none. The question record is passed by reference, so a setting changed in the dialog
 * reaches the caller.
 */
#include "platform/confirmations.h"

namespace tessaro {

bool& ConfirmCancelOutsideWizards() {
  static bool on = true;
  return on;
}

int AskOutputExists(UiSink* owner, OutputExistsQuestion& question, OutputExistsAnswer* answer) {
  ConfirmationOwner* c = ConfirmationsOf(owner);
  // Without a place for the answer the dialog is not shown, and the result is 0.
  return c && answer ? c->ConfirmOutputExists(question, answer) : 0;
}

int AskItemReplace(UiSink* owner, ItemReplaceQuestion& question) {
  ConfirmationOwner* c = ConfirmationsOf(owner);
  return c ? c->ConfirmItemReplace(question) : 0;
}

int AskFileOverwrite(UiSink* owner, FileOverwriteQuestion& question) {
  ConfirmationOwner* c = ConfirmationsOf(owner);
  return c ? c->ConfirmFileOverwrite(question) : 0;
}

int AskItemWipe(UiSink* owner, ItemWipeQuestion& question) {
  ConfirmationOwner* c = ConfirmationsOf(owner);
  return c ? c->ConfirmItemWipe(question) : 0;
}

int AskCancel(UiSink* owner, CancelQuestion& question) {
  ConfirmationOwner* c = ConfirmationsOf(owner);
  return c ? c->ConfirmCancel(question) : 0;
}

int AskQuestion(UiSink* owner, std::string_view title, std::string_view text) {
  return owner && owner->Ask(title, text, Buttons::YesNo) == Answer::Yes ? 1 : 0;
}

}  // namespace tessaro
