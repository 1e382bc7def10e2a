/*
 * Works out for each file of a job whether overwriting reaches its old data, and collects the
 * totals for the closing line. CheckReach needs the file still open before its passes; its answer
 * is what CountWiped later expects. Warnings and summary both leave through AddLine, to the owner
 * and to the log.
 */
#include "operations/wipe_run.h"

#include "archive/job_progress.h"
#include "log/log_file.h"
#include "platform/errors.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"

namespace tessaro {
namespace {

int FileSystemLineOf(FileSystemKind kind) {
  switch (kind) {
    case FileSystemKind::CopyOnWrite: return kMsgCopyOnWriteKeepsCopies;
    case FileSystemKind::LogStructured: return kMsgLogKeepsCopies;
    default: return kMsgServerKeepsCopies;
  }
}

}  // namespace

bool WipeRun::CheckReach(UiSink* owner, int fd, std::string_view name) {
  const OverwriteReach reach = options_.reachCheck ? options_.reachCheck(fd) : FindOverwriteReach(fd);
  const FileSystemType& fileSystem = reach.fileSystem;
  // The device is remembered only when its kind keeps copies, and insert reports true just once:
  // three files on one such device give one warning.
  if (KeepsEarlierCopies(fileSystem.kind) && namedFileSystems_.insert(reach.device).second) {
    AddLine(owner, FormatMessage(FileSystemLineOf(fileSystem.kind), {Arg(fileSystem.name)}), true);
  }
  if (reach.sharedExtents) AddLine(owner, FormatMessage(kMsgSharedBlocksKept, {Arg(name)}), true);
  return reach.Reaches();
}

void WipeRun::CountWiped(bool reached) {
  ++wiped_;
  if (!reached) ++mayRemain_;
}

std::string WipeRun::SummaryLine() const {
  return FormatMessage(kMsgWipeSummary, {Arg(wiped_), Arg(mayRemain_), Arg(failed_)});
}

void WipeRun::AddLine(UiSink* owner, std::string_view line, bool warning) const {
  if (owner) {
    if (warning) {
      owner->AppendWarningLine(line);
    } else {
      owner->AppendProgressLine(line);
    }
  }
  // The owner's line above does not depend on the log settings.
  if (!options_.log || options_.loggingLevel < kLogSummary) return;
  // A log line never changes the outcome the wipe is about to report.
  const uint32_t saved = LastErrorCode;
  AddMsgToLog(owner, options_.log, line);
  LastErrorCode = saved;
}

}  // namespace tessaro
