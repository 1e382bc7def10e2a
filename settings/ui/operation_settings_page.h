#pragma once
// The "Se&ttings" page of the Encryption, Decryption and Wipe settings: how the jobs log and run, the
// confirmations, and the wipe (after a successful job, or the Wipe wizard's own) with what it leaves
// alone.

#include "settings/ui/bound_settings_page.h"
#include "settings/ui/operation_kind.h"

class QCheckBox;

namespace tessaro::ui {

class CheckOption;
class ChoiceOption;
class WipePassesOption;

class OperationSettingsPage : public BoundSettingsPage {
  Q_OBJECT
 public:
  OperationSettingsPage(QWidget* parent, SettingsModel& model, OperationKind kind);

  void FillContextMenu(QMenu* menu) override;

 protected:
  void Refresh() override;

 private:
  OperationKind kind_;
  ChoiceOption* logging_;
  ChoiceOption* threads_;
  CheckOption* confirmCancel_;
  CheckOption* confirmKey_ = nullptr;  // not on the Wipe page
  CheckOption* wipeOnSuccess_ = nullptr;  // not on the Wipe page, whose wipe controls are always on
  WipePassesOption* passes_;
  CheckOption* confirmWipe_;
  CheckOption* keepFolders_;
  CheckOption* readOnly_;
  CheckOption* hidden_;
  CheckOption* system_;
  QWidget* doNotWipe_;
};

}  // namespace tessaro::ui
