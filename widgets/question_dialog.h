#pragma once
// "Question" (dialog 251): a yes/no question under the caller's caption, for example "Confirm Folder
// Creation". Result 1 for "&Yes"; 0 for "&No" and Escape.

#include "widgets/confirm_dialog.h"

namespace tessaro::ui {

class QuestionDialog : public ConfirmDialog {
  Q_OBJECT
 public:
  QuestionDialog(QWidget* owner, const QString& title, const QString& question);

 protected:
  void FillContextMenu(QMenu* menu) override;
};

// Shows the dialog, unless a test's hook answers it (modal_answers.h).
int AskQuestionDialog(QWidget* owner, const QString& title, const QString& question);

}  // namespace tessaro::ui
