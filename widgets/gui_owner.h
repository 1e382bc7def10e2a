#pragma once
// The owner the engine talks to from the GUI: message boxes captioned with the operation's name,
// questions, progress texts of numbered controls and progress lines of a window (a job's owner adds
// the confirmation dialogs: operations/ui/job_owner.h). Calls from a worker thread are carried to the user-interface
// thread and the worker waits until the box or dialog is answered; progress texts are queued and progress lines
// posted to the window's ProgressList without waiting.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "log/log_file.h"
#include "platform/ui_sink.h"

namespace tessaro::ui {

class ProgressList;

class GuiOwner : public QObject, public UiSink, public SaveAsPrompt {
  Q_OBJECT
 public:
  // `window` owns the boxes and dialogs (may be null: they are then top-level). Progress lines go to
  // `progressList` (null: the window has none), which must outlive any worker that uses this owner.
  explicit GuiOwner(QWidget* window, ProgressList* progressList = nullptr);

  QWidget* window() const { return window_; }

  void ShowError(std::string_view caption, std::string_view text) override;
  void ShowInfo(std::string_view caption, std::string_view text) override;
  // Yes/No questions are the "Question" dialog (251); the others a question box.
  Answer Ask(std::string_view caption, std::string_view text, Buttons buttons) override;
  void SetControlText(int controlId, std::string_view text) override;
  void AppendProgressLine(std::string_view line) override;
  void ReplaceLastProgressLine(std::string_view line) override;
  void PumpMessages() override;

  std::optional<std::string> AskSaveAs(const SaveAsRequest& request) override;

 private:
  QPointer<QWidget> window_;
  ProgressList* progressList_;
};

}  // namespace tessaro::ui
