/*
 * Asks for a new login password twice and hands both entries to the accept callback, whose verdict
 * and running password then go to the base dialog's Conclude.
 */
#include "keys/ui/choose_login_dialog.h"

#include <QLineEdit>

#include "widgets/gui_owner.h"
#include "widgets/secret_field.h"

namespace tessaro::ui {

ChooseLoginDialog::ChooseLoginDialog(QWidget* owner, Accept accept)
    : LoginDialog(owner, 382, 213, QStringLiteral("Please choose your Login Password")), accept_(std::move(accept)) {
  password_ = AddPasswordField(QStringLiteral("Login Password:"), 2300);
  confirmation_ = AddPasswordField(QStringLiteral("Confirmation:"), 2299);
  password_->setFocus();
}

void ChooseLoginDialog::OnOk() {
  GuiOwner box(this);
  SecretBuffer running;
  const SecretBuffer password = ReadSecretField(password_);
  const SecretBuffer confirmation = ReadSecretField(confirmation_);
  // With no callback set the result is 0, the same as a refusal.
  const int accepted = accept_ ? accept_(&box, password.view(), confirmation.view(), &running) : 0;
  Conclude(accepted, std::move(running), password_);
}

}  // namespace tessaro::ui
