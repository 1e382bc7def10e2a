#pragma once
// The "&Keys" page of "Encryption Settings": the stored default key of the algorithm, mode and order
// chosen on the page (which start at the running choice but do not change it), typed, entered in
// hexadecimal or taken from a key file, and its confirmation. Save checks the two (CheckKeys) and stores
// the key protected under the login password; Apply checks and puts it into the run's default keys.
// "Confirm:" switches "Confirm Password" of the running settings at once.

#include "keys/key_entry.h"
#include "settings/ui/settings_page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro {
class SettingsModel;
}

namespace tessaro::ui {

class CheckOption;

class KeysPage : public SettingsPage {
  Q_OBJECT
 public:
  KeysPage(QWidget* parent, SettingsModel& model);
  ~KeysPage() override;

  void Defaults() override;
  bool Save() override;
  bool Apply() override;
  void Commit() override {}
  void Reload() override;
  void FillContextMenu(QMenu* menu) override;

  // The KeyId of the page's choice.
  int keyId() const;

 private:
  void SelectRunningAlgorithm();
  void AlgorithmChanged();
  void Refresh();
  void ClearKeys();
  void Show(QLineEdit* field, const KeyEntryBuffer& buffer);
  void EnterHex(QLineEdit* field, KeyEntryBuffer& buffer);
  // CheckKeys over the two fields; the key as hexadecimal in `*keyHex` when they agree.
  bool CheckedKey(SecretBuffer* keyHex);

  SettingsModel& model_;
  QComboBox* type_;
  QComboBox* mode_;
  QComboBox* order_;
  QLineEdit* key_;
  QPushButton* keyHex_;
  CheckOption* confirm_;
  QLineEdit* confirmation_;
  QPushButton* confirmationHex_;
  QLabel* keyLength_;
  KeyEntryBuffer keyBuffer_;
  KeyEntryBuffer confirmationBuffer_;
  // Whether the user gave a key since the fields were last emptied: an untouched page stores nothing.
  bool edited_ = false;
};

}  // namespace tessaro::ui
