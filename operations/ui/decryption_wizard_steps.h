#pragma once
// The three steps of the decryption wizard before its job page (see decryption_wizard.h), each a
// WizardStep with its controls and rules.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "operations/ui/file_selection_step.h"
#include "operations/ui/wizard_step.h"
#include "platform/secure_wipe.h"
#include "selection/ui/list_sort_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tessaro {
struct DecryptionSettings;
}

namespace tessaro::ui {

class ArchiveContentsModel;
class CheckOption;
class ChoiceOption;
class ItemViewStack;
class KeyTextField;
class WipePassesOption;
struct DecryptionWizardContext;

// Step 1, "Decryption Wizard (Step 1 of 4) - File Selection" (dialog 211): only archives,
// self-extracting archives and KSV32 files are listed.
class DecryptionFilesStep : public FileSelectionStep {
  Q_OBJECT
 public:
  DecryptionFilesStep(QWidget* owner, DecryptionWizardContext& context);

  // "View Contents": the entries of the selected files in the contents dialog.
  void ViewContents();
  // A double click: that file alone goes to step 2.
  void OpenRow(int row);

 protected:
  bool NextAllowed() const override;
  int OpenNext() override;
  void Refresh() override;
  void FillContextMenu(QMenu* menu) override;
  // Archives opened from a file manager or the list of the last encryption are there to be decrypted:
  // every row is selected and the list has the focus, so "&Next >>" goes on at once.
  void StartListShown() override;

 private:
  // The selected rows' files, each inserted at the front.
  std::vector<std::string> SelectedArchives() const;
  int OpenOutputStep(std::vector<std::string> archives);

  DecryptionWizardContext& context_;
  QPushButton* contents_;
};

// Step 2, "Decryption Wizard (Step 2 of 4) - Select Output Folder" (dialog 212).
class DecryptionOutputStep : public WizardStep {
  Q_OBJECT
 public:
  DecryptionOutputStep(QWidget* owner, DecryptionWizardContext& context);

  bool busy() const { return busy_; }
  ArchiveContentsModel* model() const { return model_; }
  // "Delete from List": "Marked" / "Not Marked".
  void RemoveEntries(bool marked);
  void SetRestoreMode(uint32_t mode);
  // The list view's right-click menu: "Delete from List", "View" and "Sort".
  void FillListMenu(QMenu* menu);
  // "&Cancel" stops a listing that runs; Escape waits for it.
  void Cancel() override;
  void reject() override;

 protected:
  void FillContextMenu(QMenu* menu) override;
  void Store() override;
  bool Validate() override;
  int OpenNext() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ListEntries();
  void ShowNames();
  void Refresh();
  void Browse();
  void ApplySort();

  DecryptionWizardContext& context_;
  DecryptionSettings& settings_;
  ArchiveContentsModel* model_;
  ItemViewStack* view_;
  QLabel* files_;
  QLabel* bytes_;
  QProgressBar* progress_;
  QComboBox* restore_;
  QComboBox* overwrite_;
  QComboBox* fileTime_;
  QLineEdit* folder_;
  QPushButton* browse_;
  ListSortState sort_;
  bool busy_ = false;
};

// Step 3, "Decryption Wizard (Step 3 of 4) - Enter Decryption Key" (dialog 213).
class DecryptionKeyStep : public WizardStep {
  Q_OBJECT
 public:
  DecryptionKeyStep(QWidget* owner, DecryptionWizardContext& context);
  ~DecryptionKeyStep() override;

  int keyId() const { return keyId_; }

 protected:
  void FillContextMenu(QMenu* menu) override;
  void Store() override;
  bool Validate() override;
  int OpenNext() override;
  // Back from a job that failed: the key is typed anew.
  void Returned() override;

 private:
  void Load();
  void Refresh();
  void HexKey();
  void DefaultKey();
  void Login();
  bool LoggedIn() const;
  uint32_t KeyLength() const;

  DecryptionWizardContext& context_;
  DecryptionSettings& settings_;
  int keyId_;  // the slot of the entries' cipher; 0: no key
  ChoiceOption* logging_;
  ChoiceOption* threads_;
  CheckOption* wipe_;
  WipePassesOption* passes_;
  CheckOption* confirm_;
  std::vector<QCheckBox*> attributes_;  // bits 1, 2, 4 of "Restore Attributes"
  KeyTextField* key_;
  QPushButton* hex_;
  QPushButton* default_;
  SecretBuffer keyHex_;  // the key Final takes, until the job page closes
};

}  // namespace tessaro::ui
