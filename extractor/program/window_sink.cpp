/*
 * Carries the engine's notices and questions to a dialog, whichever thread they come from. A call
 * on the dialog's own thread runs directly; from another thread it is wrapped as a function and
 * sent as kSinkMessage, and the dialog procedure passes it to HandleSinkMessage. The sender waits
 * meanwhile, so a request may refer to the caller's local variables and write its answer there.
 * This needs a dialog thread that keeps handling messages while a worker runs. The helpers convert
 * between UTF-8 and the wide text of Windows.
 */
#include "extractor/program/window_sink.h"

#include <functional>

#include "extractor/program/control_ids.h"
#include "extractor/win32/win32_text.h"

namespace tessaro {

int MessageBoxUtf8(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), type);
}

std::string ControlText(HWND dialog, int control) {
  const HWND item = GetDlgItem(dialog, control);
  // One more than the length, for the closing zero. The length may be an overestimate, so the text
  // is then cut to the count really copied: "abc" gets 4 characters of room and ends with 3.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void SetControlTextUtf8(HWND dialog, int control, std::string_view text) {
  SetDlgItemTextW(dialog, control, Widen(text).c_str());
}

// The extractor's only owner is a WindowSink.
ConfirmationOwner* ConfirmationsOf(UiSink* owner) { return static_cast<WindowSink*>(owner); }

// The parameter is the address of a function object on the sender's stack. It is valid only while
// the sender waits, so kSinkMessage must be sent and never posted.
LRESULT WindowSink::HandleSinkMessage(LPARAM request) {
  (*reinterpret_cast<std::function<void()>*>(request))();
  return 0;
}

template <class Call>
void WindowSink::OnWindowThread(Call&& call) {
  if (GetCurrentThreadId() == thread_) {
    call();
    return;
  }
  std::function<void()> request(std::forward<Call>(call));
  // Returns only after the window's thread has run the request, which is what keeps `request` and
  // everything it refers to alive.
  SendMessageW(window_, kSinkMessage, 0, reinterpret_cast<LPARAM>(&request));
}

void WindowSink::ShowError(std::string_view caption, std::string_view text) {
  OnWindowThread([&] { MessageBoxUtf8(window_, text, caption, MB_OK | MB_ICONERROR); });
}

void WindowSink::ShowInfo(std::string_view caption, std::string_view text) {
  OnWindowThread([&] { MessageBoxUtf8(window_, text, caption, MB_OK | MB_ICONINFORMATION); });
}

Answer WindowSink::Ask(std::string_view caption, std::string_view text, Buttons buttons) {
  // Stays the answer if the request is never run, for instance because the window is gone.
  Answer answer = Answer::Cancel;
  OnWindowThread([&] {
    const UINT type = buttons == Buttons::YesNo ? MB_YESNO : buttons == Buttons::YesNoCancel ? MB_YESNOCANCEL : MB_OKCANCEL;
    switch (MessageBoxUtf8(window_, text, caption, type | MB_ICONQUESTION)) {
      case IDYES: answer = Answer::Yes; break;
      case IDNO: answer = Answer::No; break;
      case IDOK: answer = Answer::Ok; break;
      // Covers the Cancel button, Esc and a box that could not be shown.
      default: answer = Answer::Cancel; break;
    }
  });
  return answer;
}

void WindowSink::SetControlText(int controlId, std::string_view text) {
  OnWindowThread([&] { SetControlTextUtf8(window_, controlId, text); });
}

void WindowSink::AppendProgressLine(std::string_view line) {
  OnWindowThread([&] {
    const HWND list = GetDlgItem(window_, IDC_JOB_LIST);
    // Only a dialog with this list shows the lines; on the others they are dropped.
    if (!list) return;
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(line).c_str()));
    // Selecting the new line scrolls it into view.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  });
}

void WindowSink::PumpMessages() {
  MSG msg;
  // Empties the queue of the calling thread and returns without waiting when nothing is left.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Gives 1 only for "Yes"; "No" or a box that fails gives 0.
int WindowSink::ConfirmFileOverwrite(FileOverwriteQuestion& question) {
  int yes = 0;
  OnWindowThread([&] {
    const std::string text = "The following file already exists:\n" + question.existingPath + "\n" +
                             question.existingDateSize +
                             "\n\nWould you like to overwrite that item with the current input file\n" +
                             question.entryDateSize;
    yes = MessageBoxUtf8(window_, text, "Confirm File Overwrite", MB_YESNO | MB_ICONQUESTION) == IDYES;
  });
  return yes;
}

}  // namespace tessaro
