/*
 * Shows the clashing entry and the input file, and returns the decision in two ways: the answer as
 * the dialog's result, the chosen mode through the caller's question, which is held by reference
 * and must outlive the dialog.
 */
#include "operations/ui/item_replace_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "resources/message_ids.h"

namespace tessaro::ui {

ItemReplaceDialog::ItemReplaceDialog(QWidget* owner, ItemReplaceQuestion& question)
    : ConfirmDialog(owner, 254, QStringLiteral("Confirm Item Replace")), question_(question) {
  AddText(QStringLiteral("The following filename already appears in the selected output archive:"));
  AddDetail(DisplayPath(question.entryName))->setToolTip(QString::fromStdString(question.entryName));
  AddDetail(QString::fromStdString(question.entryDateSize));
  AddText(QStringLiteral("Would you like to replace that item with the current input file"));
  AddDetail(QString::fromStdString(question.inputDateSize));
  // The combo box starts at the mode already in the question, so an answer given without touching
  // it writes the same value back.
  mode_ = AddChoice(QStringLiteral("If other files already exists in the output file proceed as follows:"),
                    kMsgDecryptOverwriteChoices, int(question.modeReplace));
  AddAnswerButtons(QStringLiteral("&Skip"));
}

// Stores the mode before done(), which ends exec() and lets the caller read the question. The
// index is stored unchanged, so the third choice gives modeReplace 2 and reordering the choices
// would change what a value means.
void ItemReplaceDialog::Answer(int result) {
  question_.modeReplace = static_cast<uint32_t>(mode_->currentIndex());
  done(result);
}

void ItemReplaceDialog::FillContextMenu(QMenu* menu) {
  AddChoiceEntries(menu, mode_,
                   {QStringLiteral("Ask for action to take"), QStringLiteral("Never replace file"),
                    QStringLiteral("Always replace file"), QStringLiteral("Replace if file newer"),
                    QStringLiteral("Replace if file older")});
  menu->addSeparator();
  AddAnswerEntries(menu, QStringLiteral("&Skip"));
}

int RunItemReplaceDialog(QWidget* owner, ItemReplaceQuestion& question) {
  ItemReplaceDialog dialog(owner, question);
  return dialog.exec();
}

}  // namespace tessaro::ui
