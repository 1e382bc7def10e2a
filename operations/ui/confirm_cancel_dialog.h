#pragma once
// "Confirm Cancel" (dialog 252): asked before a running job or a long loop is aborted. Its check box
// "Confirm Cancel" switches the question off for the rest of the run. It must be answered with a button
// or its menu: Escape and the window's close button do nothing.

#include "platform/confirmations.h"
#include "widgets/confirm_dialog.h"

class QCheckBox;

namespace tessaro::ui {

class ConfirmCancelDialog : public ConfirmDialog {
  Q_OBJECT
 public:
  // `question` is read now and updated when the dialog closes.
  ConfirmCancelDialog(QWidget* owner, CancelQuestion& question);

  void done(int result) override;
  void reject() override {}

 protected:
  void FillContextMenu(QMenu* menu) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CancelQuestion& question_;
  QCheckBox* confirm_;
};

// 1: abort; 0: go on.
int RunConfirmCancelDialog(QWidget* owner, CancelQuestion& question);

}  // namespace tessaro::ui
