#pragma once
// The "&Files" page of the Encryption, Decryption and Wipe settings: the wizard's list file (loaded
// automatically or not), the folder Add Items starts in, and the encryption's temporary folder or the
// decryption's output folder.

#include "settings/ui/bound_settings_page.h"
#include "settings/ui/operation_kind.h"

namespace tessaro::ui {

class CheckOption;
class PathOption;

class ListFilesPage : public BoundSettingsPage {
  Q_OBJECT
 public:
  ListFilesPage(QWidget* parent, SettingsModel& model, OperationKind kind);

  void FillContextMenu(QMenu* menu) override;

 private:
  // A group titled `title` around a path option and, when given, its check box.
  QWidget* Group(const QString& title, PathOption* path, CheckOption* check);

  PathOption* listFile_;
  CheckOption* loadList_;
  PathOption* addFolder_;
  CheckOption* saveAddFolder_;
  PathOption* folder_ = nullptr;  // temporary (encryption) or output folder (decryption)
  CheckOption* saveOutputFolder_ = nullptr;
};

}  // namespace tessaro::ui
