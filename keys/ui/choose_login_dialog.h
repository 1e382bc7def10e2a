#pragma once
// "Please choose your Login Password" (dialog 382), opened by the first-run set-up: the password and its
// confirmation. When they differ or break the password rules the dialog says why and stays open.

#include <functional>
#include <string_view>

#include "keys/ui/login_dialog.h"
#include "platform/secure_wipe.h"

class QLineEdit;

namespace tessaro {
class UiSink;
}

namespace tessaro::ui {

class ChooseLoginDialog : public LoginDialog {
  Q_OBJECT
 public:
  // What OK does with the two entries: 1 with the running login password set, else 0 after telling
  // the user (AcceptChosenLoginPassword).
  using Accept = std::function<int(UiSink* owner, std::string_view password, std::string_view confirmation,
                                   SecretBuffer* runningPassword)>;

  ChooseLoginDialog(QWidget* owner, Accept accept);

 protected:
  void OnOk() override;

 private:
  Accept accept_;
  QLineEdit* password_;
  QLineEdit* confirmation_;
};

}  // namespace tessaro::ui
