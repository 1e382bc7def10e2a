/*
 * Carries the engine's messages, questions and progress to the window. Calls that need an answer
 * or an acknowledgement go through RunOnUiThread and hold the caller until it is there. Control
 * texts are passed to this object's thread by invokeMethod, and progress lines go to the
 * ProgressList. Engine text is UTF-8 and is converted to QString on the way.
 */
#include "widgets/gui_owner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/errors.h"
#include "widgets/dialog_support.h"
#include "widgets/modal_answers.h"
#include "widgets/progress_list.h"
#include "widgets/question_dialog.h"
#include "widgets/ui_thread.h"

namespace tessaro::ui {

GuiOwner::GuiOwner(QWidget* window, ProgressList* progressList) : window_(window), progressList_(progressList) {}

void GuiOwner::ShowError(std::string_view caption, std::string_view text) {
  // Capturing by reference is sound because the caller waits here until the box is closed, so its
  // texts outlive the lambda.
  RunOnUiThread(this, [&] { ShowMessageBox({window_, QMessageBox::Critical, ToQString(caption), ToQString(text)}); });
}

void GuiOwner::ShowInfo(std::string_view caption, std::string_view text) {
  RunOnUiThread(this, [&] {
    ShowMessageBox({window_, QMessageBox::Information, ToQString(caption), ToQString(text)});
  });
}

Answer GuiOwner::Ask(std::string_view caption, std::string_view text, Buttons buttons) {
  return RunOnUiThread(this, [&] {
    if (buttons == Buttons::YesNo) {
      // Any result other than 1 counts as No, including a dialog closed without an answer.
      return AskQuestionDialog(window_, ToQString(caption), ToQString(text)) == 1 ? Answer::Yes : Answer::No;
    }
    const bool okCancel = buttons == Buttons::OkCancel;
    const auto offered =
        okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    switch (ShowMessageBox({window_, QMessageBox::Question, ToQString(caption), ToQString(text), offered})) {
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      case QMessageBox::Ok: return Answer::Ok;
      // Covers Cancel and any other result, so an unexpected one does not pass for consent.
      default: return Answer::Cancel;
    }
  });
}

void GuiOwner::SetControlText(int controlId, std::string_view text) {
  // Runs at once on this object's thread and is queued from any other. The text is converted and
  // captured by value, since the caller's view may be gone by the time a queued call runs.
  QMetaObject::invokeMethod(this, [this, controlId, value = ToQString(text)] {
    // The window may have been destroyed while the call was queued; the QPointer is null then.
    if (!window_) return;
    QWidget* control = window_->findChild<QWidget*>(ControlName(controlId));
    // A missing control gives null in all three casts, and like a control of another kind it is
    // passed over.
    if (auto* label = qobject_cast<QLabel*>(control)) {
      label->setText(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      edit->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      button->setText(value);
    }
  });
}

void GuiOwner::AppendProgressLine(std::string_view line) {
  if (progressList_) progressList_->Post(line);
}

void GuiOwner::ReplaceLastProgressLine(std::string_view line) {
  if (progressList_) progressList_->PostReplaceLast(line);
}

// Handlers of waiting events run inside this call, so the caller's surroundings may have changed
// when it returns.
void GuiOwner::PumpMessages() {
  // Only the user-interface thread has events to dispatch; an abort already requested ends the loop
  // anyway, so nothing more is dispatched then.
  if (QThread::currentThread() == thread() && !AbortRequested) QCoreApplication::processEvents();
}

std::optional<std::string> GuiOwner::AskSaveAs(const SaveAsRequest& request) {
  // The return type is spelled out because nullopt and a string would not be deduced as one type.
  return RunOnUiThread(this, [&]() -> std::optional<std::string> {
    const std::optional<QString> chosen = AskFileName({.owner = window_,
                                                       .save = true,
                                                       .caption = ToQString(request.title),
                                                       .start = QString::fromStdString(request.initialPath),
                                                       .nameFilters = FileDialogFilterList(request.filter),
                                                       .defaultSuffix = ToQString(request.defaultExtension),
                                                       .objectName = QStringLiteral("saveAsDialog")});
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
  });
}

}  // namespace tessaro::ui
