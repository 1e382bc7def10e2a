/*
 * Builds the yes/no dialog from ConfirmDialog's parts, giving the button and the menu entry the
 * same "&No" text.
 */
#include "widgets/question_dialog.h"

#include <QMenu>
#include <QPushButton>

#include "widgets/modal_answers.h"

namespace tessaro::ui {

QuestionDialog::QuestionDialog(QWidget* owner, const QString& title, const QString& question)
    : ConfirmDialog(owner, 251, title) {
  AddText(question);
  AddAnswerButtons(QStringLiteral("&No"));
  yes_->setFocus();
}

void QuestionDialog::FillContextMenu(QMenu* menu) { AddAnswerEntries(menu, QStringLiteral("&No")); }

int AskQuestionDialog(QWidget* owner, const QString& title, const QString& question) {
  // A set hook answers before any dialog is constructed; its true or false becomes the dialog's
  // result, 1 or 0.
  if (const auto& answer = CurrentModalAnswerHooks().question) return answer({owner, title, question}) ? 1 : 0;
  QuestionDialog dialog(owner, title, question);
  return dialog.exec();
}

}  // namespace tessaro::ui
