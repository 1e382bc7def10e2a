#pragma once
// The "&Key File" page of the "Key File" dialog. " Current ": the default key file ("KeyFile" of
// "General") with "&Browse", its number of 8-byte keys and its RIPEMD-160 fingerprint on "Co&mpute".
// " New ": the inputs of a new key file (its name, the data file, key, initialisation vector and number
// of keys), which keep their contents for the rest of the run, and "C&reate", which runs Key File
// Creation; the new file then becomes the page's key file (stored only by Save, applied by Apply).

#include "settings/ui/bound_settings_page.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro {
class SettingsModel;
}

namespace tessaro::ui {

class PathOption;

class KeyFilePage : public BoundSettingsPage {
  Q_OBJECT
 public:
  KeyFilePage(QWidget* parent, SettingsModel& model);
  ~KeyFilePage() override;

  void FillContextMenu(QMenu* menu) override;

 protected:
  // Counts the keys of the key file shown.
  void Refresh() override;

 private:
  std::string CurrentKeyFile() const;
  void Compute();
  void BrowseNew();
  void BrowseData();
  void Create();
  // The " New " fields go into the run's memory of them.
  void RememberNewFields();

  PathOption* current_;
  QLabel* keyCount_;
  QLineEdit* hash_;
  QPushButton* compute_;
  QLineEdit* newFile_;
  QPushButton* browseNew_;
  QLineEdit* dataFile_;
  QPushButton* browseData_;
  QLineEdit* key_;
  QLineEdit* vector_;
  QLineEdit* count_;
  QPushButton* create_;
};

}  // namespace tessaro::ui
