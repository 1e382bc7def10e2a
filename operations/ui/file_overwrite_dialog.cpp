/*
 * Asks whether an existing file is to be overwritten and lets the user set the rule for later
 * cases. The constructor lays out the question's texts and the rule box, Answer writes the rule
 * back into the caller's question, and the modal run returns the answer.
 */
#include "operations/ui/file_overwrite_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "resources/message_ids.h"

namespace tessaro::ui {

FileOverwriteDialog::FileOverwriteDialog(QWidget* owner, FileOverwriteQuestion& question)
    : ConfirmDialog(owner, 231, QStringLiteral("Confirm File Overwrite")), question_(question) {
  AddText(QStringLiteral("The following file already exists:"));
  AddDetail(DisplayPath(question.existingPath))->setToolTip(QString::fromStdString(question.existingPath));
  AddDetail(QString::fromStdString(question.existingDateSize));
  AddText(QStringLiteral("Would you like to overwrite that item with the current input file"));
  AddDetail(QString::fromStdString(question.entryDateSize));
  // Without a stored mode the box starts at "ask".
  mode_ = AddChoice(QStringLiteral("In the future proceed as follows:"), kMsgExtractOverwriteChoices,
                    int(question.modeOverWrite.value_or(kItemAsk)));
  AddAnswerButtons(QStringLiteral("&Skip"));
}

void FileOverwriteDialog::Answer(int result) {
  // An empty modeOverWrite stays empty, so the box's choice is dropped then. The index itself is
  // the stored value, which ties it to the order of the choices.
  if (question_.modeOverWrite) question_.modeOverWrite = static_cast<uint32_t>(mode_->currentIndex());
  done(result);
}

void FileOverwriteDialog::FillContextMenu(QMenu* menu) {
  AddChoiceEntries(menu, mode_,
                   {QStringLiteral("Ask User"), QStringLiteral("Never"), QStringLiteral("Always"),
                    QStringLiteral("If Newer"), QStringLiteral("If Older")});
  menu->addSeparator();
  AddAnswerEntries(menu, QStringLiteral("&No"));
}

int RunFileOverwriteDialog(QWidget* owner, FileOverwriteQuestion& question) {
  FileOverwriteDialog dialog(owner, question);
  return dialog.exec();
}

}  // namespace tessaro::ui
