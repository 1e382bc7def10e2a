#pragma once
// The three steps of the encryption wizard before its job page (see encryption_wizard.h), each a
// WizardStep with its controls and rules.

#include <QString>

#include <memory>

#include "operations/ui/file_selection_step.h"
#include "operations/ui/wizard_step.h"
#include "platform/secure_wipe.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tessaro {
struct EncryptionSettings;
}

namespace tessaro::ui {

class CheckOption;
class ChoiceOption;
class ReviewList;
class KeyTextField;
class WipePassesOption;
struct EncryptionWizardContext;

// Step 1, "Encryption Wizard (Step 1 of 4) - File Selection" (dialog 206).
class EncryptionFilesStep : public FileSelectionStep {
  Q_OBJECT
 public:
  EncryptionFilesStep(QWidget* owner, EncryptionWizardContext& context);

 protected:
  int OpenNext() override;

 private:
  EncryptionWizardContext& context_;
};

// Step 2, "Encryption Wizard (Step 2 of 4) - Select Output Mode" (dialog 207).
class EncryptionOutputStep : public WizardStep {
  Q_OBJECT
 public:
  EncryptionOutputStep(QWidget* owner, EncryptionWizardContext& context);

  bool filling() const;
  // The list view's right-click menu: "View" and "Sort".
  void FillListMenu(QMenu* menu);

 protected:
  void FillContextMenu(QMenu* menu) override;
  void Store() override;
  bool Validate() override;
  int OpenNext() override;
  // Back stops a list fill that is still running.
  void LeavingBack() override;

 private:
  // Shows the selection a row at a time with the progress bar, keeping the dialog live; Back (which
  // sets AbortRequested) stops it.
  void FillList();
  void SetMode(uint32_t mode);
  void Browse();
  // Makes "Archive Name" absolute with its extension and its folder present; false to stay.
  bool CheckArchiveName();

  EncryptionWizardContext& context_;
  EncryptionSettings& settings_;
  ReviewList* review_;
  QRadioButton* single_;
  QRadioButton* multiple_;
  QCheckBox* sfx_;
  QLineEdit* archive_;
  QLineEdit* extension_;
  QPushButton* browse_;
};

// Step 3, "Encryption Wizard (Step 3 of 4) - Enter Encryption Key" (dialog 208).
class EncryptionKeyStep : public WizardStep {
  Q_OBJECT
 public:
  EncryptionKeyStep(QWidget* owner, EncryptionWizardContext& context);
  ~EncryptionKeyStep() override;

 protected:
  void FillContextMenu(QMenu* menu) override;
  void Store() override;
  bool Validate() override;
  int OpenNext() override;

 private:
  void Load();
  void Refresh();
  // A new type, mode or order: clears the key when it differs from the one it was typed for.
  void SetAlgorithm(uint32_t type, uint32_t mode, uint32_t order);
  int KeyId() const;
  void HexKey();
  void DefaultKey();
  void DefaultVector();
  void HexVector();
  void Login();
  bool LoggedIn() const;

  EncryptionWizardContext& context_;
  EncryptionSettings& settings_;
  uint32_t type_, mode_, order_;
  uint32_t keyType_, keyMode_, keyOrder_;  // the algorithm the key was last cleared for
  ChoiceOption* logging_;
  ChoiceOption* compression_;
  ChoiceOption* threads_;
  ChoiceOption* replace_;
  CheckOption* wipe_;
  WipePassesOption* passes_;
  CheckOption* confirm_;
  QComboBox* typeBox_;
  QComboBox* modeBox_;
  QComboBox* orderBox_;
  KeyTextField* key_;
  KeyTextField* vector_;
  QPushButton* hex_;
  QPushButton* default_;
  QLabel* keyLength_;
  SecretBuffer keyHex_;  // the key and vector Final takes, until the job page closes
  SecretBuffer vectorHex_;
};

}  // namespace tessaro::ui
