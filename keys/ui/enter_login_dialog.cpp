/*
 * Asks for the login password and gives it to the accept callback, whose verdict and key then go
 * to the base dialog's Conclude.
 */
#include "keys/ui/enter_login_dialog.h"

#include <QLineEdit>

#include "widgets/gui_owner.h"
#include "widgets/secret_field.h"

namespace tessaro::ui {

EnterLoginDialog::EnterLoginDialog(QWidget* owner, Accept accept)
    : LoginDialog(owner, 380, 212, QStringLiteral("Enter your Login Password")), accept_(std::move(accept)) {
  password_ = AddPasswordField(QStringLiteral("Login Password:"), 2300);
  password_->setFocus();
}

void EnterLoginDialog::OnOk() {
  GuiOwner box(this);
  SecretBuffer key;
  const SecretBuffer typed = ReadSecretField(password_);
  // With no callback set, an entry counts as refused.
  const int accepted = accept_ ? accept_(&box, typed.view(), &key) : 0;
  Conclude(accepted, std::move(key), password_);
}

}  // namespace tessaro::ui
