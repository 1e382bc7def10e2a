#pragma once
// "Hex Code" (dialog 370), titled with the caption of the key's KeyId: the key in hexadecimal or as
// text, "&Random" for a random key, "&Key File" for a key of the key file, "&Cancel" and "OK". Reached
// from "&Hex" of a wizard's key step and of the Confirmation Required dialog.

#include <optional>
#include <string>

#include "platform/secure_wipe.h"
#include "widgets/tessaro_dialog.h"

class QPushButton;

namespace tessaro::ui {

class KeyViewField;

struct HexCodeOptions {
  int keyId = 1;              // 1 to 9: the key length and the caption
  bool randomAllowed = true;  // false when opened from the decryption wizard
  // The default key file ("KeyFile" of "General"), which the key-file dialog's OK replaces; null
  // disables "&Key File".
  std::string* keyFile = nullptr;
};

class HexCodeDialog : public TessaroDialog {
  Q_OBJECT
 public:
  // `currentKeyHex`: the key shown on opening (hexadecimal, completed with "0").
  HexCodeDialog(QWidget* owner, std::string_view currentKeyHex, const HexCodeOptions& options);

  // After OK: the key as 2 x K uppercase hexadecimal digits.
  SecretBuffer TakeKeyHex() { return std::move(keyHex_); }

  void accept() override;

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void Random();
  void FromKeyFile();

  HexCodeOptions options_;
  KeyViewField* key_;
  QPushButton* random_;
  QPushButton* keyFile_;
  QPushButton* cancel_;
  QPushButton* ok_;
  SecretBuffer keyHex_;
};

// The key after OK; nothing after "&Cancel".
std::optional<SecretBuffer> RunHexCodeDialog(QWidget* owner, std::string_view currentKeyHex,
                                             const HexCodeOptions& options);

}  // namespace tessaro::ui
