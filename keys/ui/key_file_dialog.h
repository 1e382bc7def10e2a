#pragma once
// The key-file dialog, titled with the caption of the key's KeyId: picks key number n of a key file
// for the cipher at hand. Shows the key file (shortened to 40 characters), its number of keys of this
// size, its RIPEMD-160 fingerprint on "C&ompute", and the chosen key as "&Hexadecimal" or "&Ascii";
// "&Browse" chooses another key file.

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/secure_wipe.h"
#include "widgets/tessaro_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro::ui {

class GuiOwner;
class KeyViewField;

class KeyFileDialog : public TessaroDialog {
  Q_OBJECT
 public:
  // `keyFile`: the default key file, shown on opening.
  KeyFileDialog(QWidget* owner, int keyId, std::string keyFile);
  ~KeyFileDialog() override;

  // After OK: the chosen key file (the new default key file) and key (2 x K uppercase digits).
  const std::string& keyFile() const { return keyFile_; }
  SecretBuffer TakeKeyHex() { return std::move(keyHex_); }
  uint64_t keyCount() const { return keyCount_; }

  void accept() override;

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void UseKeyFile(std::string path);
  void Browse();
  void Compute();
  void NumberEdited(const QString& text);
  void ShowNumber(uint32_t number);

  std::unique_ptr<GuiOwner> guiOwner_;
  int keyId_;
  uint32_t keyLength_;
  std::string keyFile_;
  uint64_t keyCount_ = 0;
  uint32_t shownNumber_ = 0;
  SecretBuffer keyHex_;
  QLabel* path_;
  QLineEdit* hash_;
  QLabel* count_;
  QLineEdit* number_;
  KeyViewField* key_;
  QPushButton* browse_;
  QPushButton* compute_;
  QPushButton* cancel_;
  QPushButton* ok_;
};

// "Specify your default key file": an existing key file, starting in the folder of `current`; nothing
// when cancelled. Shared by the key-file dialog and the Key File settings page.
std::optional<std::string> AskDefaultKeyFile(QWidget* owner, const std::string& current);

// The fingerprint of a key file as 40 hexadecimal digits, with the wait cursor while it is computed;
// empty when the file cannot be read.
QString KeyFileFingerprintText(const std::string& keyFile);

}  // namespace tessaro::ui
