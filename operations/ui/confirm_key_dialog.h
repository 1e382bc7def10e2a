#pragma once
// "Confirmation Required" (dialog 238): step 3 of the encryption and decryption wizards asks for the key
// a second time when "Confirm Password" is on. The key typed again must give exactly the same
// hexadecimal text as the first entry (so letter case matters). The field works like the key fields of
// the settings (KeyEntryBuffer): "&Default" and "&Hex" put a key's bytes into its buffer.

#include <functional>
#include <optional>
#include <string>

#include "keys/key_entry.h"
#include "widgets/confirm_dialog.h"
#include "widgets/secret_field.h"

class QLineEdit;

namespace tessaro::ui {

struct KeyConfirmation {
  int keyId = 1;          // the algorithm-and-mode slot (1 to 9): sets the key length
  bool loggedIn = false;  // "&Default" is offered only when logged in
  // The stored default key of a slot as hexadecimal text; "&Default" is disabled without it.
  std::function<SecretBuffer(int keyId)> defaultKeyHex;
  // The hexadecimal key entry (Hex Code) for the key of slot `keyId`; "&Hex" is disabled without it.
  std::function<std::optional<SecretBuffer>(QWidget* parent, int keyId)> hexEntry;
};

class ConfirmKeyDialog : public ConfirmDialog {
  Q_OBJECT
 public:
  // `workingKeyHex` is the key just entered: the dialog remembers and clears it, and puts it back when
  // it closes (with 1 after a match, with 0 on "&Cancel" or Escape) or is destroyed.
  ConfirmKeyDialog(QWidget* owner, SecretBuffer& workingKeyHex, const KeyConfirmation& options);
  ~ConfirmKeyDialog() override;

  void done(int result) override;

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void FillFromHex(const SecretBuffer& hex);
  void Verify();

  SecretBuffer& workingKey_;
  SecretBuffer remembered_;
  KeyEntryBuffer buffer_;
  KeyConfirmation options_;
  int length_;
  QLineEdit* field_;
  QPushButton* default_;
  QPushButton* hex_;
  QPushButton* cancel_;
  QPushButton* ok_;
};

int RunConfirmKeyDialog(QWidget* owner, SecretBuffer& workingKeyHex, const KeyConfirmation& options);

}  // namespace tessaro::ui
