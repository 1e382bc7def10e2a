#pragma once
// "Confirm item wipe" (dialog 283), asked by the wipe job before each file. The check box "&Confirm each
// item" is the running "Confirm Wipe" setting: unchecking it stops the questions for the following files.

#include "platform/confirmations.h"
#include "widgets/confirm_dialog.h"

class QCheckBox;

namespace tessaro::ui {

class ItemWipeDialog : public ConfirmDialog {
  Q_OBJECT
 public:
  ItemWipeDialog(QWidget* owner, ItemWipeQuestion& question);

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  ItemWipeQuestion& question_;
  QCheckBox* confirm_;
};

// 1: wipe the file; 0: leave it.
int RunItemWipeDialog(QWidget* owner, ItemWipeQuestion& question);

}  // namespace tessaro::ui
