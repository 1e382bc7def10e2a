#pragma once
// The three steps of the encryption wizard before its job page (see encryption_wizard.h).

#include <QString>

#include "platform/secure_wipe.h"
#include "selection/ui/list_sort_state.h"
#include "widgets/tessaro_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessaro {
struct EncryptionSettings;
}

namespace tessaro::ui {

class FileListModel;
class FileListPanel;
class ItemViewStack;
struct EncryptionWizardContext;

// Step 1, "Encryption Wizard (Step 1 of 4) - File Selection" (dialog 206).
class EncryptionFilesStep : public TessaroDialog {
  Q_OBJECT
 public:
  EncryptionFilesStep(QWidget* owner, EncryptionWizardContext& context);

  FileListPanel* panel() const { return panel_; }
  void reject() override;

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void Refresh();
  void AddItems();
  void Next();

  EncryptionWizardContext& context_;
  FileListPanel* panel_;
  QLineEdit* listFile_;
  QPushButton* open_;
  QPushButton* add_;
  QPushButton* save_;
  QPushButton* next_;
  bool stepsOpen_ = false;
};

// Step 2, "Encryption Wizard (Step 2 of 4) - Select Output Mode" (dialog 207). Result 1 for Back.
class EncryptionOutputStep : public TessaroDialog {
  Q_OBJECT
 public:
  EncryptionOutputStep(QWidget* owner, EncryptionWizardContext& context);

  void reject() override { Back(); }
  bool filling() const { return filling_; }
  // The list view's right-click menu: "View" and "Sort".
  void FillListMenu(QMenu* menu);

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  // Shows the selection a row at a time with the progress bar, keeping the dialog live; Back (which
  // sets AbortRequested) stops it.
  void FillList();
  void ApplySort();
  void SetMode(uint32_t mode);
  void Browse();
  void Back();
  void Next();
  // Makes "Archive Name" absolute with its extension and its folder present; false to stay.
  bool CheckArchiveName();

  EncryptionWizardContext& context_;
  EncryptionSettings& settings_;
  FileListModel* model_;
  ItemViewStack* view_;
  QLabel* files_;
  QLabel* bytes_;
  QRadioButton* single_;
  QRadioButton* multiple_;
  QCheckBox* sfx_;
  QLineEdit* archive_;
  QLineEdit* extension_;
  QPushButton* browse_;
  QPushButton* next_;
  QProgressBar* progress_;
  ListSortState sort_;
  bool filling_ = false;
};

// Step 3, "Encryption Wizard (Step 3 of 4) - Enter Encryption Key" (dialog 208). Result 1 for Back.
class EncryptionKeyStep : public TessaroDialog {
  Q_OBJECT
 public:
  EncryptionKeyStep(QWidget* owner, EncryptionWizardContext& context);
  ~EncryptionKeyStep() override;

  void reject() override { Back(); }

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void Fill();
  void Refresh();
  // A new type, mode or order: clears the key when it differs from the one it was typed for.
  void SetAlgorithm(uint32_t type, uint32_t mode, uint32_t order);
  void ClearKey();
  int KeyId() const;
  void HexKey();
  void DefaultKey();
  void DefaultVector();
  void HexVector();
  void Login();
  void StoreChoices();
  void Back();
  void Final();

  EncryptionWizardContext& context_;
  EncryptionSettings& settings_;
  uint32_t type_, mode_, order_;
  uint32_t keyType_, keyMode_, keyOrder_;  // the algorithm the key was last cleared for
  SecretBuffer hexKey_;                    // a key entered in hexadecimal, until the field is edited
  QComboBox* logging_;
  QComboBox* typeBox_;
  QComboBox* modeBox_;
  QComboBox* orderBox_;
  QComboBox* compression_;
  QComboBox* threads_;
  QComboBox* replace_;
  QCheckBox* wipe_;
  QSpinBox* passes_;
  QCheckBox* zeros_;
  QCheckBox* confirm_;
  QLineEdit* key_;
  QPushButton* hex_;
  QPushButton* default_;
  QLabel* keyLength_;
  QLineEdit* vector_;
};

}  // namespace tessaro::ui
