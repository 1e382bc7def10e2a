#pragma once
// "Confirm Item Replace" (dialog 254), asked by the archive writer when an input's name is already an
// entry of the output archive. "&Yes" replaces the entry, "&Skip" keeps it; both store the combo box
// into "Mode Replace" for the run. Escape keeps the entry and stores nothing.

#include "platform/confirmations.h"
#include "widgets/confirm_dialog.h"

namespace tessaro::ui {

class ItemReplaceDialog : public ConfirmDialog {
  Q_OBJECT
 public:
  ItemReplaceDialog(QWidget* owner, ItemReplaceQuestion& question);

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void Answer(int result) override;

  ItemReplaceQuestion& question_;
  QComboBox* mode_;
};

// 1: replace the entry; 0: keep it.
int RunItemReplaceDialog(QWidget* owner, ItemReplaceQuestion& question);

}  // namespace tessaro::ui
