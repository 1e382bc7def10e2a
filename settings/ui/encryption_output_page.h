#pragma once
// The Encryption "O&utput" page: one archive or one output file per item, the archive's name and the
// extension, self-extracting output, and what a job does with an existing archive and its items.

#include "settings/ui/bound_settings_page.h"

class QRadioButton;

namespace tessaro::ui {

class CheckOption;
class ChoiceOption;
class PathOption;

class EncryptionOutputPage : public BoundSettingsPage {
  Q_OBJECT
 public:
  EncryptionOutputPage(QWidget* parent, SettingsModel& model);

  void FillContextMenu(QMenu* menu) override;

 protected:
  void Refresh() override;

 private:
  // Choosing "Multiple Output Files" clears the self-extracting box: only one archive can be a program.
  void ChooseMode(bool single);
  QString BrowseArchive(const QString& current);

  QRadioButton* single_;
  QRadioButton* multiple_;
  PathOption* archive_;
  PathOption* extension_;
  CheckOption* sfx_;
  ChoiceOption* existence_;
  ChoiceOption* update_;
};

}  // namespace tessaro::ui
