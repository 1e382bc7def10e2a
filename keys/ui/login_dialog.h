#pragma once
// The frame of the two login password dialogs: password fields with their labels, "&Cancel" (2998) and
// "OK" (2999, the default button), the "Login Menu" and help. The fields are emptied when the dialog ends.

#include <QString>

#include "shell/tessaro_dialog.h"

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace tessaro::ui {

class LoginDialog : public TessaroDialog {
  Q_OBJECT
 public:
  LoginDialog(QWidget* owner, int dialogId, int helpTopic, const QString& caption);
  ~LoginDialog() override;

 protected:
  // A password field with its label, in the order of the calls.
  QLineEdit* AddPasswordField(const QString& label, int controlId);
  // Called by "OK": accept() when the input is right, else show why and stay open.
  virtual void OnOk() = 0;

  void FillContextMenu(QMenu* menu) override;

 private:
  QFormLayout* fields_;
  QPushButton* cancel_;
  QPushButton* ok_;
};

}  // namespace tessaro::ui
