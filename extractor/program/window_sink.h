#pragma once
// The owner interface of the engine (platform/ui_sink.h) for the extractor's dialogs. Calls from the
// worker thread are sent to the dialog's thread and wait there for the answer; calls on that thread
// run at once.

#include <windows.h>

#include <string>

#include "platform/confirmations.h"
#include "platform/ui_sink.h"

namespace tessaro {

// The message a dialog procedure passes to HandleSinkMessage.
inline constexpr UINT kSinkMessage = WM_APP + 1;

class WindowSink : public UiSink, public ConfirmationOwner {
 public:
  explicit WindowSink(HWND window) : window_(window), thread_(GetCurrentThreadId()) {}

  void ShowError(std::string_view caption, std::string_view text) override;
  void ShowInfo(std::string_view caption, std::string_view text) override;
  Answer Ask(std::string_view caption, std::string_view text, Buttons buttons) override;
  void SetControlText(int controlId, std::string_view text) override;
  void AppendProgressLine(std::string_view line) override;
  void PumpMessages() override;

  int ConfirmOutputExists(OutputExistsQuestion&, OutputExistsAnswer*) override { return 0; }
  int ConfirmItemReplace(ItemReplaceQuestion&) override { return 0; }
  int ConfirmFileOverwrite(FileOverwriteQuestion& question) override;
  int ConfirmItemWipe(ItemWipeQuestion&) override { return 0; }
  int ConfirmCancel(CancelQuestion&) override { return 1; }

  // Runs a request sent from the worker thread; call from the dialog procedure on kSinkMessage.
  static LRESULT HandleSinkMessage(LPARAM request);

 private:
  template <class Call>
  void OnWindowThread(Call&& call);

  HWND window_;
  DWORD thread_;
};

// A message box on `owner` with UTF-8 texts.
int MessageBoxUtf8(HWND owner, std::string_view text, std::string_view caption, UINT type);

// The text of a dialog control as UTF-8, and the reverse.
std::string ControlText(HWND dialog, int control);
void SetControlTextUtf8(HWND dialog, int control, std::string_view text);

}  // namespace tessaro
