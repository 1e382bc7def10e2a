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

  // The running login password after OK; nothing after Cancel.
  std::optional<SecretBuffer> TakeRunningPassword() { return std::move(running_); }

 protected:
  // A password field with its label, in the order of the calls.
  QLineEdit* AddPasswordField(const QString& label, int controlId);
  // Called by "OK": checks the input and then calls Conclude.
  virtual void OnOk() = 0;
  // Closes with OK keeping `running` when the input was accepted (the check has told the user why
  // not otherwise); else selects `retry` for another try.
  void Conclude(int accepted, SecretBuffer running, QLineEdit* retry);

  void FillContextMenu(QMenu* menu) override;

 private:
  QFormLayout* fields_;
  QPushButton* cancel_;
  QPushButton* ok_;
  std::optional<SecretBuffer> running_;
};

}  // namespace tessaro::ui
