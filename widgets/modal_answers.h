#pragma once
// The one way the program shows a message box and a file dialog, and where the "Question" dialog
// (question_dialog.h) looks before it shows. Each asks a process-wide hook first; the program never sets
// one, so the real dialog shows. Tests set the hooks to answer from a queue instead of driving modal
// windows (tests/support/modal_answer_queue.h).

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace tessaro::ui {

// Every member has an initializer, so that a caller names only the fields it sets.
struct MessageBoxRequest {
  QWidget* owner = nullptr;
  QMessageBox::Icon icon = QMessageBox::Information;
  QString caption{};
  QString text{};
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// "Question" (dialog 251): Yes or No.
struct QuestionRequest {
  QWidget* owner = nullptr;
  QString caption{};
  QString question{};
};

struct FileDialogRequest {
  QWidget* owner = nullptr;
  // Save: any name, asking before an existing file is overwritten unless `confirmOverwrite` is off.
  // Open: existing files only, the folder read-only.
  bool save = false;
  QString caption{};
  QString start{};  // the folder, or the file whose folder opens with its name filled in
  QStringList nameFilters{};
  QString defaultSuffix{};
  bool confirmOverwrite = true;
  QString objectName{};  // names the real dialog
};

// The button pressed; Escape gives the box's escape button (Cancel when it offers one).
QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request);

// The file chosen; nothing when the dialog is cancelled.
std::optional<QString> AskFileName(const FileDialogRequest& request);

// Answers in place of the real dialogs; an empty function lets the real dialog show.
struct ModalAnswerHooks {
  std::function<QMessageBox::StandardButton(const MessageBoxRequest&)> messageBox;
  std::function<bool(const QuestionRequest&)> question;  // true for Yes
  std::function<std::optional<QString>(const FileDialogRequest&)> fileDialog;
};

// Replaces the hooks of the process (called on the user-interface thread, where the dialogs show).
void SetModalAnswerHooks(ModalAnswerHooks hooks);
const ModalAnswerHooks& CurrentModalAnswerHooks();

}  // namespace tessaro::ui
