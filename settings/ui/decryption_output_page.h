#pragma once
// The Decryption "O&utput" page: how much of the stored paths is restored, what happens to existing
// files, the restored file times and attributes, and the decryption's temporary folder.

#include "settings/ui/bound_settings_page.h"

namespace tessaro::ui {

class CheckOption;
class ChoiceOption;
class PathOption;

class DecryptionOutputPage : public BoundSettingsPage {
  Q_OBJECT
 public:
  DecryptionOutputPage(QWidget* parent, SettingsModel& model);

  void FillContextMenu(QMenu* menu) override;

 private:
  ChoiceOption* restore_;
  ChoiceOption* overwrite_;
  ChoiceOption* fileTime_;
  CheckOption* readOnly_;
  CheckOption* hidden_;
  CheckOption* system_;
  PathOption* temporary_;
};

}  // namespace tessaro::ui
