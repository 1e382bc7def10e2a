#include "archive/job_lines.h"

#include "log/log_file.h"
#include "platform/errors.h"
#include "platform/ui_sink.h"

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

}  // namespace tessaro
