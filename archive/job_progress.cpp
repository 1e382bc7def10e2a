/*
 * Passes a job's lines to its list and log, keeps the shared counters, and turns the abort flag
 * into an error code for the stages that poll it.
 */
#include "archive/job_progress.h"

#include "log/log_file.h"
#include "platform/errors.h"
#include "platform/job_controls.h"
#include "platform/job_state.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"
#include "selection/file_list.h"

namespace tessaro {
namespace {

void Log(const ArchiveJob& job, std::string_view line, uint32_t minLevel) {
  if (!job.log || job.loggingLevel < minLevel) return;
  // A log line never changes the outcome the caller is about to report.
  const uint32_t saved = LastErrorCode;
  AddMsgToLog(job.window, job.log, line);
  LastErrorCode = saved;
}

}  // namespace

void AddJobLine(const ArchiveJob& job, std::string_view line, uint32_t minLevel) {
  if (job.progressList) job.progressList->AppendProgressLine(line);
  Log(job, line, minLevel);
}

void ReplaceJobLine(const ArchiveJob& job, std::string_view line, uint32_t minLevel) {
  if (job.progressList) job.progressList->ReplaceLastProgressLine(line);
  Log(job, line, minLevel);
}

void ShowJobControl(UiSink* window, int control, std::string_view text) {
  if (window) window->SetControlText(control, text);
}

void CountHandledItem(UiSink* window, uint64_t bytes) {
  ProcessedByteCount += bytes;
  uint64_t left = SelectedFileCount.load();
  // A failed exchange reloads `left`, so the loop retries with the current count. Testing for zero
  // first keeps the unsigned count from wrapping: 1 becomes 0, and 0 stays 0 however many more
  // items are handled.
  while (left > 0 && !SelectedFileCount.compare_exchange_weak(left, left - 1)) {
  }
  ShowJobControl(window, kFileCountControl, FormatText("%lu file(s) left ", {Arg(SelectedFileCount.load())}));
}

bool StopIfAborted() {
  if (!AbortRequested) return false;
  // Set only on an abort; otherwise an earlier error code stays for the caller.
  LastErrorCode = kAbortedByUser;
  return true;
}

}  // namespace tessaro
