/*
 * Asks before an abort and keeps the state of the check box in the place it was read from. If the
 * question carries its own confirmCancel value, that value is read and later updated; if it is
 * empty, the shared ConfirmCancelOutsideWizards() flag is used instead. The state is stored in
 * done(), before the base class closes the dialog.
 */
#include "operations/ui/confirm_cancel_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>

namespace tessaro::ui {

ConfirmCancelDialog::ConfirmCancelDialog(QWidget* owner, CancelQuestion& question)
    : ConfirmDialog(owner, 252, QStringLiteral("Confirm Cancel")), question_(question) {
  AddText(QString::fromStdString(question.text));
  confirm_ = new QCheckBox(QStringLiteral("Confirm Cancel"), this);
  confirm_->setObjectName(QStringLiteral("confirmCheck"));
  confirm_->setChecked(question.confirmCancel.value_or(ConfirmCancelOutsideWizards()));
  AddWidget(confirm_);
  AddAnswerButtons(QStringLiteral("&No"));
}

void ConfirmCancelDialog::done(int result) {
  // Both answers keep the box's state: unchecked, the next abort of the run is not asked.
  if (question_.confirmCancel) {
    question_.confirmCancel = confirm_->isChecked();
  } else {
    ConfirmCancelOutsideWizards() = confirm_->isChecked();
  }
  ConfirmDialog::done(result);
}

void ConfirmCancelDialog::FillContextMenu(QMenu* menu) {
  AddCheckEntry(menu, QStringLiteral("Confirm Cancel"), confirm_);
  AddAnswerEntries(menu, QStringLiteral("&No"));
}

// Ignoring the event keeps the window open, so closing it cannot stand in for an answer.
void ConfirmCancelDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

int RunConfirmCancelDialog(QWidget* owner, CancelQuestion& question) {
  ConfirmCancelDialog dialog(owner, question);
  return dialog.exec();
}

}  // namespace tessaro::ui
