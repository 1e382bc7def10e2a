#include "operations/decryption_job.h"

#include "archive/archive_extract.h"
#include "archive/archive_job.h"
#include "archive/job_progress.h"
#include "operations/wipe.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "platform/paths.h"
#include "resources/messages.h"

namespace tessaro {
namespace {

// Whether a decoded input may be wiped without losing data; when not, a warning line says why. An entry
// left out leaves its data in the archive alone; an entry that met a file this job restored from
// another entry either replaced that file or was kept out by it, so one of the two is left in an archive alone.
bool MayWipe(const ArchiveJob& job, const OutputGroup& group, const DecodeReport& report, const WipeRun& run) {
  if (report.incomplete) run.AddLine(job.progressList, FormatMessage(kMsgNotWipedIncomplete, {Arg(group.szPath)}), true);
  if (report.metOwnOutput)
    run.AddLine(job.progressList, FormatMessage(kMsgNotWipedMetOwnOutput, {Arg(group.szPath)}), true);
  return !report.incomplete && !report.metOwnOutput;
}

}  // namespace

int RunDecryptionJob(ArchiveJob& job, const std::vector<OutputGroup>& plan, const DecryptionJobOptions& options) {
  WipeRunOptions wipeOptions = options.wipeRun;
  wipeOptions.log = job.log;
  wipeOptions.loggingLevel = job.loggingLevel;
  WipeRun run(std::move(wipeOptions));
  job.wipesArchives = options.wipeOnSuccess;
  for (const OutputGroup& group : plan) job.files.AddInput(group.szPath);

  uint32_t failure = 0;  // the code of the last failed decode, when the job goes on after it
  for (const OutputGroup& group : plan) {
    if (StopIfAborted()) return 0;
    DecodeReport report;
    const bool decoded = decode(job, group, &report) != 0;
    if (!decoded || report.incomplete) {
      if (options.incompleteInputs) ++*options.incompleteInputs;
    }
    if (!decoded) {
      if (LastErrorCode == kAbortedByUser) return 0;
      // A file of no known kind (LastErrorCode 0) is passed over; it is not decoded, so not wiped.
      if (LastErrorCode != 0) {
        if (!options.nextInputAfterFailure) return 0;
        failure = LastErrorCode;
      }
      continue;
    }
    if (!options.wipeOnSuccess || !MayWipe(job, group, report, run)) continue;
    AddJobLine(job, FormatText("Wiping %s", {Arg(FindFileName(group.szPath))}), kLogAll);
    WipeFile(job.window, group.szPath, options.passes, options.zeros, options.attributeMask, options.keepFolders,
             nullptr, &run);
  }
  LastErrorCode = failure;
  return failure == 0 ? 1 : 0;
}

}  // namespace tessaro
