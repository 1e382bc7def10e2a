/*
 * Answers each request from the process-wide hooks when the matching one is set, passing the
 * request on and returning the hook's result as it is. Otherwise it runs the real modal dialog and
 * blocks until that closes. The question hook is only kept here; its caller fetches it through
 * CurrentModalAnswerHooks().
 */
#include "widgets/modal_answers.h"

#include <QFileDialog>

namespace tessaro::ui {
namespace {

ModalAnswerHooks& Hooks() {
  static ModalAnswerHooks hooks;
  return hooks;
}

}  // namespace

// Replaces all three hooks together, so a member left empty brings its real dialog back.
void SetModalAnswerHooks(ModalAnswerHooks hooks) { Hooks() = std::move(hooks); }

const ModalAnswerHooks& CurrentModalAnswerHooks() { return Hooks(); }

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request) {
  if (Hooks().messageBox) return Hooks().messageBox(request);
  // The names bind by position and must follow the member order of MessageBoxRequest.
  const auto& [owner, icon, caption, text, buttons] = request;
  switch (icon) {
    case QMessageBox::Critical: return QMessageBox::critical(owner, caption, text, buttons);
    case QMessageBox::Warning: return QMessageBox::warning(owner, caption, text, buttons);
    case QMessageBox::Question: return QMessageBox::question(owner, caption, text, buttons);
    default: return QMessageBox::information(owner, caption, text, buttons);
  }
}

std::optional<QString> AskFileName(const FileDialogRequest& request) {
  if (Hooks().fileDialog) return Hooks().fileDialog(request);
  QFileDialog dialog(request.owner, request.caption, request.start);
  if (!request.objectName.isEmpty()) dialog.setObjectName(request.objectName);
  if (request.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's option is the negative one, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, true);
  }
  dialog.setNameFilters(request.nameFilters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace tessaro::ui
