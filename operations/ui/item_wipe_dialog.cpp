/*
 * Asks about one file; the answer comes back as the dialog's result, while the check box writes
 * straight into the caller's question, which must outlive the dialog.
 */
#include "operations/ui/item_wipe_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace tessaro::ui {

ItemWipeDialog::ItemWipeDialog(QWidget* owner, ItemWipeQuestion& question)
    : ConfirmDialog(owner, 283, QStringLiteral("Confirm item wipe")), question_(question) {
  AddText(QStringLiteral("Would you like to wipe out the following item:"));
  // The tooltip holds the path as given, whatever form DisplayPath puts on the label.
  AddDetail(DisplayPath(question.path))->setToolTip(QString::fromStdString(question.path));
  AddDetail(QString::fromStdString(question.dateSizeLine));
  confirm_ = new QCheckBox(QStringLiteral("&Confirm each item"), this);
  confirm_->setObjectName(QStringLiteral("confirmCheck"));
  // Set before the signal is connected, so showing the current value does not itself write to the
  // question.
  confirm_->setChecked(question.confirmWipe);
  AddWidget(confirm_);
  // The box is the setting itself: a click changes it at once, whatever the answer.
  connect(confirm_, &QCheckBox::toggled, this, [this](bool on) { question_.confirmWipe = on; });
  AddAnswerButtons(QStringLiteral("&No"));
}

void ItemWipeDialog::FillContextMenu(QMenu* menu) {
  AddCheckEntry(menu, QStringLiteral("&Confirm each item"), confirm_);
  AddAnswerEntries(menu, QStringLiteral("&No"));
}

int RunItemWipeDialog(QWidget* owner, ItemWipeQuestion& question) {
  ItemWipeDialog dialog(owner, question);
  return dialog.exec();
}

}  // namespace tessaro::ui
