#include "operations/ui/confirm_cancel_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>

namespace tessaro::ui {
namespace {

// Outside a wizard the box is not a setting: it keeps the state of the last answer, for the run.
bool& StateOutsideWizards() {
  static bool state = true;
  return state;
}

}  // namespace

ConfirmCancelDialog::ConfirmCancelDialog(QWidget* owner, CancelQuestion& question)
    : ConfirmDialog(owner, 252, QStringLiteral("Confirm Cancel")), question_(question) {
  AddText(QString::fromStdString(question.text));
  confirm_ = new QCheckBox(QStringLiteral("Confirm Cancel"), this);
  confirm_->setObjectName(QStringLiteral("confirmCheck"));
  confirm_->setChecked(question.confirmCancel.value_or(StateOutsideWizards()));
  AddWidget(confirm_);
  AddAnswerButtons(QStringLiteral("&No"));
}

void ConfirmCancelDialog::done(int result) {
  // Both answers keep the box's state: unchecked, the next abort of the run is not asked.
  if (question_.confirmCancel) {
    question_.confirmCancel = confirm_->isChecked();
  } else {
    StateOutsideWizards() = confirm_->isChecked();
  }
  ConfirmDialog::done(result);
}

void ConfirmCancelDialog::FillContextMenu(QMenu* menu) {
  AddCheckEntry(menu, QStringLiteral("Confirm Cancel"), confirm_);
  AddAnswerEntries(menu, QStringLiteral("&No"));
}

void ConfirmCancelDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

int RunConfirmCancelDialog(QWidget* owner, CancelQuestion& question) {
  ConfirmCancelDialog dialog(owner, question);
  return dialog.exec();
}

}  // namespace tessaro::ui
