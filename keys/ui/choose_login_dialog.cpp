#include "keys/ui/choose_login_dialog.h"

#include <QLineEdit>

#include "shell/gui_owner.h"
#include "shell/secret_field.h"

namespace tessaro::ui {

ChooseLoginDialog::ChooseLoginDialog(QWidget* owner, Accept accept)
    : LoginDialog(owner, 382, 213, QStringLiteral("Please choose your Login Password")), accept_(std::move(accept)) {
  password_ = AddPasswordField(QStringLiteral("Login Password:"), 2300);
  confirmation_ = AddPasswordField(QStringLiteral("Confirmation:"), 2299);
  password_->setFocus();
}

void ChooseLoginDialog::OnOk() {
  GuiOwner box(this);
  SecretText running;
  const SecretText password = ReadSecretField(password_);
  const SecretText confirmation = ReadSecretField(confirmation_);
  const int accepted = accept_ ? accept_(&box, password.view(), confirmation.view(), &running) : 0;
  Conclude(accepted, std::move(running), password_);
}

}  // namespace tessaro::ui
