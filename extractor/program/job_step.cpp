// Step 3: the job page. A worker thread of the highest priority restores the kept entries of the own
// file with the engine's decode; the page shows its progress every second, looks every 100 ms whether
// it ended, and "&Cancel" asks it to stop.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "archive/archive_extract.h"
#include "archive/archive_labels.h"
#include "extractor/program/control_ids.h"
#include "extractor/program/extractor_steps.h"
#include "extractor/program/window_sink.h"
#include "extractor/win32/win32_text.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "platform/secure_wipe.h"
#include "resources/messages.h"
#include "selection/file_list.h"

namespace tessaro {
namespace {

constexpr UINT_PTR kSecondTimer = IDT_SECOND;
constexpr UINT_PTR kPollTimer = IDT_POLL;

// Lives on the stack of RunJobStep, and the worker holds its address. That holds because the
// dialog closes only once `ended` is set, which happens after the thread has finished or when it
// could not be created.
struct JobStep {
  ExtractorState& state;
  WindowSink* sink = nullptr;
  // Null before Start creates the thread and again after Poll has closed the handle.
  HANDLE thread = nullptr;
  uint64_t totalBytes = 0;
  uint32_t seconds = 0;
  bool ended = false;
  // The dialog's return value: 1 only when the worker's exit code was 1, so a cancelled or failed
  // job gives 0.
  int result = 0;
};

// Runs on its own thread and reads the state without a lock: the page is modal, so the steps below
// it are disabled and cannot change the choices meanwhile. What it has to show goes through the
// sink, which hands it to the dialog's thread.
DWORD WINAPI Worker(void* parameter) {
  auto* step = static_cast<JobStep*>(parameter);
  ExtractorState& state = step->state;
  ArchiveJob job;
  job.window = step->sink;
  job.progressList = step->sink;
  job.key = state.keyHex;
  job.outputFolder = state.outputFolder;
  job.existingFilePolicy = state.overwrite;
  job.restoreFileTime = state.fileTime;
  job.createFolder = state.restoreMode;
  job.wipesArchives = false;
  const int ok = RestoreOwnArchive(job, state.own, state.kept);
  // Both must hold: a nonzero return and no error noted in LastErrorCode, which Start has set to 0
  // before this thread exists.
  return ok && LastErrorCode == 0 ? 1 : 0;
}

// 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "01:02:05". Hours are not wrapped,
// so a long job shows more than two digits there.
std::string ElapsedText(uint32_t s) {
  char text[48];
  std::snprintf(text, sizeof text, "Time: %02u:%02u:%02u elapsed ", s / 3600, s / 60 % 60, s % 60);
  return text;
}

void ShowProgress(HWND dialog, JobStep& step) {
  // Read once, so that all fields of one update agree although the worker keeps counting.
  const uint64_t done = ProcessedByteCount.load();
  SetControlTextUtf8(dialog, IDC_ELAPSED, ElapsedText(step.seconds));
  SetControlTextUtf8(dialog, IDC_BYTES_DONE, std::to_string(done) + " byte(s) done ");
  // The values are unsigned: without the test, a count above the total would wrap to a huge number
  // instead of showing 0.
  SetControlTextUtf8(dialog, IDC_BYTE_COUNT,
                     std::to_string(step.totalBytes > done ? step.totalBytes - done : 0) + " byte(s) left ");
  // The field stays as it is until a first byte is done. Within the first second the divisor is 1,
  // which avoids a division by zero.
  if (done != 0)
    SetControlTextUtf8(dialog, IDC_THROUGHPUT,
                       "Throughput: " + std::to_string(done / (step.seconds ? step.seconds : 1)) + " bytes/s ");
  // 50 of 200 bytes give 25. A total of 0, as with only empty files, counts as complete and avoids
  // dividing by zero.
  const int percent = step.totalBytes ? static_cast<int>(done * 100 / step.totalBytes) : 100;
  SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void Start(HWND dialog, JobStep& step) {
  const auto& own = step.state.own;
  SetControlTextUtf8(dialog, IDC_DECRYPTION, DecryptionText(own.encryptionType, own.cipherMode, own.cipherOrder));
  SetControlTextUtf8(dialog, IDC_COMPRESSION, CompressionText(own.compressed ? 1 : 0));
  SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  step.totalBytes = step.state.keptBytes;
  // These values are shared with the engine and outlive the page. They are reset before the thread
  // exists: a request left over from a cancelled attempt would stop the next one at once.
  AbortRequested = false;
  LastErrorCode = 0;
  ProcessedByteCount = 0;
  SelectedFileCount = step.state.kept.size();
  SelectedByteCount = step.totalBytes;
  DWORD id = 0;
  // Created suspended, so that its priority is set and its line is in the list before the worker
  // can add lines of its own.
  step.thread = CreateThread(nullptr, 0, Worker, &step, CREATE_SUSPENDED, &id);
  if (!step.thread) {
    step.sink->AppendProgressLine(FormatText(MessageText(kMsgThreadFailed), {Arg("OnTimerThread()"), Arg(0), Arg(static_cast<long>(GetLastError()))}));
    // No timer runs in this case, so Poll would never end the page. Setting this here lets the
    // button close it with result 0.
    step.ended = true;
    SetDlgItemTextW(dialog, IDC_EXIT, L"OK");
    return;
  }
  SetThreadPriority(step.thread, THREAD_PRIORITY_HIGHEST);
  step.sink->AppendProgressLine(FormatText("Thread %d at priority %ld created", {Arg(static_cast<long>(id)), Arg(2l)}));
  ResumeThread(step.thread);
  // Started only now, because Poll needs a valid thread handle.
  SetTimer(dialog, kSecondTimer, 1000, nullptr);
  SetTimer(dialog, kPollTimer, 100, nullptr);
}

void Poll(HWND dialog, JobStep& step) {
  // The timeout of 0 only asks and never waits. The worker's sink calls are sent to this thread,
  // so a blocking wait here could leave both threads waiting for each other.
  if (WaitForSingleObject(step.thread, 0) != WAIT_OBJECT_0) return;
  KillTimer(dialog, kSecondTimer);
  KillTimer(dialog, kPollTimer);
  DWORD code = 0;
  GetExitCodeThread(step.thread, &code);
  CloseHandle(step.thread);
  step.thread = nullptr;
  step.ended = true;
  step.result = code == 1 ? 1 : 0;
  // The last tick may be nearly a second old, so the final count is shown once more.
  ShowProgress(dialog, step);
  step.sink->AppendProgressLine(FormatText(" %s of %s bytes processed ", {Arg(std::to_string(ProcessedByteCount.load())),
                                                                          Arg(std::to_string(step.totalBytes))}));
  step.sink->AppendProgressLine(step.result ? "Decryption completed" : "Decryption failed");
  SetDlgItemTextW(dialog, IDC_EXIT, L"OK");
  SetFocus(GetDlgItem(dialog, IDC_EXIT));
}

// The user pointer is null until WM_INITDIALOG stores the step; the cases that use it rely on
// coming later.
INT_PTR CALLBACK JobProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* step = reinterpret_cast<JobStep*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      step = reinterpret_cast<JobStep*>(lParam);
      step->sink = new WindowSink(dialog);
      Start(dialog, *step);
      return TRUE;
    case kSinkMessage: return WindowSink::HandleSinkMessage(lParam);
    case WM_TIMER:
      if (wParam == kSecondTimer) {
        ++step->seconds;
        ShowProgress(dialog, *step);
      } else if (wParam == kPollTimer) {
        Poll(dialog, *step);
      }
      return TRUE;
    case WM_CONTEXTMENU: ShowStepMenu(dialog, IDM_DW4, lParam); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_ABOUT) {
        ShowAbout(dialog);
      } else if (LOWORD(wParam) == IDC_EXIT || LOWORD(wParam) == IDCANCEL) {
        // The worker sees the request between files and once per buffer.
        if (!step->ended) {
          // Only a request: the page stays open until Poll sees the thread end, since the worker
          // still uses the step and the sink. Closing then takes another press.
          AbortRequested = true;
        } else {
          // No thread can call the sink any more at this point, so it may go before the window
          // does.
          delete step->sink;
          step->sink = nullptr;
          EndDialog(dialog, step->result);
        }
      }
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// Modal: returns when the page has closed. Callers should compare with 1, the only value that
// means success.
INT_PTR RunJobStep(HWND owner, ExtractorState& state) {
  JobStep step{state};
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_JOB_STEP), owner, JobProc,
                         reinterpret_cast<LPARAM>(&step));
}

}  // namespace tessaro
