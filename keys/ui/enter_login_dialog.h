#pragma once
// "Enter your Login Password" (dialog 380): asked at start-up and by the "Login" commands. OK with a
// password that verifies closes the dialog; a wrong one is refused with a message, and the user may try
// again any number of times or cancel.

#include <functional>
#include <string_view>

#include "keys/ui/login_dialog.h"
#include "platform/secure_wipe.h"

class QLineEdit;

namespace tessaro {
class UiSink;
}

namespace tessaro::ui {

class EnterLoginDialog : public LoginDialog {
  Q_OBJECT
 public:
  // What OK does with the typed password: 1 with the protection key of the stored keys set when it
  // verifies, else 0 after telling the user (AcceptEnteredLoginPassword with the stored login).
  using Accept = std::function<int(UiSink* owner, std::string_view typed, SecretBuffer* protectionKey)>;

  EnterLoginDialog(QWidget* owner, Accept accept);

 protected:
  void OnOk() override;

 private:
  Accept accept_;
  QLineEdit* password_;
};

}  // namespace tessaro::ui
