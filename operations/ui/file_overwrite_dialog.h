#pragma once
// "Confirm File Overwrite" (dialog 231), asked by the extractor when a file it restores already exists.
// "&Yes" overwrites, "&Skip" keeps the file; while the Decryption wizard is active both store the combo
// box into "Mode OverWrite" for the run. Escape keeps the file and stores nothing.

#include "platform/confirmations.h"
#include "widgets/confirm_dialog.h"

namespace tessaro::ui {

class FileOverwriteDialog : public ConfirmDialog {
  Q_OBJECT
 public:
  FileOverwriteDialog(QWidget* owner, FileOverwriteQuestion& question);

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void Answer(int result) override;

  FileOverwriteQuestion& question_;
  QComboBox* mode_;
};

// 1: overwrite the file; 0: keep it.
int RunFileOverwriteDialog(QWidget* owner, FileOverwriteQuestion& question);

}  // namespace tessaro::ui
