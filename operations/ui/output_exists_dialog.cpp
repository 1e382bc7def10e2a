/*
 * Asks what to do about an output file that already exists and writes the decision into the
 * caller's question and answer. ShowFile points the dialog at one path: the constructor calls it
 * for the path asked about, and ChooseNewName calls it again when the newly picked name exists
 * too. Add and Overwrite end through Finish, an unused new name ends in ChooseNewName, both with
 * result 1. Cancel ends with 0 and stores neither the answer nor the mode.
 */
#include "operations/ui/output_exists_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "archive/sfx_output.h"
#include "platform/file_utils.h"
#include "platform/paths.h"
#include "resources/message_ids.h"
#include "resources/messages.h"
#include "widgets/dialog_support.h"
#include "widgets/modal_answers.h"

namespace tessaro::ui {

OutputExistsDialog::OutputExistsDialog(QWidget* owner, OutputExistsQuestion& question, OutputExistsAnswer& answer)
    : ConfirmDialog(owner, 284, QStringLiteral("Output file already exists")), question_(question), answer_(answer) {
  AddText(QStringLiteral("The given output file already exists:"));
  path_ = AddDetail(QString());
  path_->setObjectName(QStringLiteral("outputPath"));
  dateSize_ = AddDetail(QString());
  dateSize_->setObjectName(QStringLiteral("outputDateSize"));
  AddText(QStringLiteral("Do you want to add the input files to this output file ?"));
  // The combo box index is the "Mode Overwrite" value itself, both here and when it is read back,
  // so the order of the choices must follow those values.
  mode_ = AddChoice(QStringLiteral("In the future proceed as follows:"), kMsgArchiveExistsChoices,
                    int(question.modeOverwrite));

  add_ = AddButton(QStringLiteral("&Add"));
  overwrite_ = AddButton(QStringLiteral("&Overwrite"));
  new_ = AddButton(QStringLiteral("&New"));
  cancel_ = AddButton(QStringLiteral("&Cancel"));
  connect(add_, &QPushButton::clicked, this, [this] { Finish(OutputChoice::Add); });
  connect(overwrite_, &QPushButton::clicked, this, [this] { Finish(OutputChoice::Overwrite); });
  connect(new_, &QPushButton::clicked, this, &OutputExistsDialog::ChooseNewName);
  connect(cancel_, &QPushButton::clicked, this, [this] { done(0); });
  // Comes last because ShowFile writes to the labels and buttons created above.
  ShowFile(question.outputPath, question.facts);
}

void OutputExistsDialog::ShowFile(const std::string& path, const OutputFileFacts& facts) {
  shownPath_ = path;
  path_->setText(DisplayPath(path));
  path_->setToolTip(QString::fromStdString(path));
  dateSize_->setText(QString::fromStdString(facts.dateSizeLine));
  // Only an archive can take added files. For another file the default button becomes Overwrite,
  // so that the default is not a disabled button.
  add_->setEnabled(facts.isArchive);
  (facts.isArchive ? add_ : overwrite_)->setDefault(true);
}

// An empty newPath means the path first asked about. If the question was about a.zip and "&New"
// led to an existing b.zip, Overwrite returns b.zip in newPath; pressed straight away, it returns
// an empty one.
void OutputExistsDialog::Finish(OutputChoice choice) {
  question_.modeOverwrite = static_cast<uint32_t>(mode_->currentIndex());
  answer_.choice = choice;
  // After "&New" picked a name that exists, adding and overwriting apply to that name.
  answer_.newPath = shownPath_ == question_.outputPath ? std::string() : shownPath_;
  done(1);
}

void OutputExistsDialog::ChooseNewName() {
  std::optional<std::string> chosen = ChooseOutputName(this, shownPath_);
  if (!chosen || chosen->empty()) return;  // back to this dialog
  // The extension is settled before the check, so the path examined is the same one the answer
  // carries.
  std::string path = question_.convertToSfx ? WithSfxExtension(*chosen) : *chosen;
  OutputFileFacts facts;
  if (question_.examine) {
    facts = question_.examine(path);
  } else {
    // Without an examine callback only the existence is found out; the other facts keep their
    // initial values.
    facts.exists = FileExists(path) != 0;
  }
  if (facts.exists) {
    // shownPath_ now holds this path, so pressing "&New" again starts the file dialog from it.
    ShowFile(path, facts);  // stays open with the new file's details
    return;
  }
  question_.modeOverwrite = static_cast<uint32_t>(mode_->currentIndex());
  answer_.choice = OutputChoice::NewName;
  answer_.newPath = path;
  done(1);
}

void OutputExistsDialog::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("&Add"), add_);
  AddButtonEntry(menu, QStringLiteral("&New"), new_);
  AddButtonEntry(menu, QStringLiteral("&Overwrite"), overwrite_);
  AddButtonEntry(menu, QStringLiteral("&Cancel"), cancel_);
}

std::optional<std::string> ChooseOutputName(QWidget* parent, const std::string& current) {
  // This dialog's own buttons decide what happens to an existing file.
  const std::optional<QString> name = AskFileName({.owner = parent,
                                                   .save = true,
                                                   .caption = QStringLiteral("Please enter an output filename !"),
                                                   .start = QString::fromStdString(current),
                                                   .nameFilters = FileDialogFilterList(MessageText(kMsgArchiveFilter)),
                                                   .confirmOverwrite = false});
  if (!name) return std::nullopt;
  return name->toStdString();
}

int RunOutputExistsDialog(QWidget* owner, OutputExistsQuestion& question, OutputExistsAnswer& answer) {
  OutputExistsDialog dialog(owner, question, answer);
  return dialog.exec();
}

}  // namespace tessaro::ui
