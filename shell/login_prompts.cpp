/*
 * Connects the login hooks to modal dialogs. Each hook finds a parent window, runs its dialog and
 * returns the accepted secret, or an empty optional when the dialog is not accepted.
 */
#include "shell/login_prompts.h"

#include <string>

#include "keys/login_password.h"
#include "keys/ui/choose_login_dialog.h"
#include "keys/ui/enter_login_dialog.h"
#include "widgets/gui_owner.h"

namespace tessaro::ui {
namespace {

QWidget* WindowOf(UiSink* owner) {
  // The cast gives null for a null owner as well as for one without a window.
  auto* gui = dynamic_cast<GuiOwner*>(owner);
  return gui ? gui->window() : nullptr;
}

}  // namespace

void SetLoginDialogHooks(LoginHooks* hooks) {
  hooks->chooseLoginPassword = [](UiSink* owner) -> std::optional<SecretBuffer> {
    ChooseLoginDialog dialog(WindowOf(owner), &AcceptChosenLoginPassword);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.TakeAccepted();
  };
  hooks->enterLoginPassword = [](UiSink* owner, const StoredLogin& stored) -> std::optional<SecretBuffer> {
    // Capturing by reference is enough because the dialog ends before the hook returns.
    EnterLoginDialog dialog(WindowOf(owner), [&stored](UiSink* box, std::string_view typed, SecretBuffer* key) {
      return AcceptEnteredLoginPassword(box, typed, stored, key);
    });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.TakeAccepted();
  };
}

}  // namespace tessaro::ui
