#pragma once
// The frame of the two login password dialogs: password fields with their labels, "&Cancel" (2998) and
// "OK" (2999, the default button), the "Login Menu" and help. The fields are emptied when the dialog ends.

#include <QString>

#include <optional>

#include "platform/secure_wipe.h"

#include "widgets/tessaro_dialog.h"

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace tessaro::ui {

class LoginDialog : public TessaroDialog {
  Q_OBJECT
 public:
  LoginDialog(QWidget* owner, int dialogId, int helpTopic, const QString& caption);
  ~LoginDialog() override;

  // What the check gave after OK (the running login password, or the protection key it opens); nothing
  // after Cancel.
  std::optional<SecretBuffer> TakeAccepted() { return std::move(accepted_); }

 protected:
  // A password field with its label, in the order of the calls.
  QLineEdit* AddPasswordField(const QString& label, int controlId);
  // Called by "OK": checks the input and then calls Conclude.
  virtual void OnOk() = 0;
  // Closes with OK keeping `secret` when the input was accepted (the check has told the user why
  // not otherwise); else selects `retry` for another try.
  void Conclude(int accepted, SecretBuffer secret, QLineEdit* retry);

  void FillContextMenu(QMenu* menu) override;

 private:
  QFormLayout* fields_;
  QPushButton* cancel_;
  QPushButton* ok_;
  std::optional<SecretBuffer> accepted_;
};

}  // namespace tessaro::ui
