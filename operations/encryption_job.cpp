/*
 * Groups inputs into outputs, then encodes the groups one by one and, when asked, wipes each
 * group's stored inputs before the next group starts. The group goes to encode() by pointer, and
 * the written flag of each input then decides whether it may be wiped. The order is encode,
 * record, wipe, so a failure in an earlier step leaves that group's inputs unwiped. Abort is
 * checked before each group and before each input wiped.
 */
#include "operations/encryption_job.h"

#include "archive/archive_job.h"
#include "archive/archive_writer.h"
#include "archive/job_progress.h"
#include "operations/wipe.h"
#include "platform/errors.h"
#include "platform/job_controls.h"
#include "platform/job_state.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "resources/messages.h"
#include "selection/file_list.h"

namespace tessaro {
namespace {

// Wipes the inputs of `group` that went into its output; false when an abort stopped it.
bool WipeStoredInputs(const ArchiveJob& job, const OutputGroup& group, const EncryptionJobOptions& options,
                      WipeRun& run) {
  for (const OutputInput& input : group.inputs) {
    if (StopIfAborted()) return false;
    // An input that did not go into the output is kept, because wiping it could lose its data.
    if (!input.written) continue;
    AddJobLine(job, FormatText("Wiping %s", {Arg(FindFileName(input.szPath))}), kLogAll);
    WipeFile(job.window, input.szPath, options.passes, options.zeros, options.attributeMask, options.keepFolders,
             nullptr, &run);
  }
  return true;
}

// The single archive is written: its wipe phase shows its own progress from the start.
void StartWipePhase(const ArchiveJob& job, uint64_t inputCount, bool zeros) {
  ProcessedByteCount = 0;
  SelectedFileCount = inputCount;
  ShowJobControl(job.window, kOutputFileControl, FormatText(" Output file: %s ", {Arg("")}));
  ShowJobControl(job.window, kDetailControl, FormatText(" Wipe Zeros: %s ", {Arg(zeros ? "Yes" : "No")}));
}

}  // namespace

std::vector<OutputGroup> PlanOutputPerFile(const std::vector<std::string>& inputs, const std::string& extension) {
  std::vector<OutputGroup> plan;
  plan.reserve(inputs.size());
  // The extension is added to the whole name: "a.txt" with "enc" becomes "a.txt.enc", so "a.txt"
  // and "a.doc" get different outputs.
  for (const std::string& input : inputs) plan.push_back({input + "." + extension, {{input}}});
  return plan;
}

std::vector<OutputGroup> PlanSingleArchive(const std::vector<std::string>& inputs, const std::string& archive) {
  OutputGroup all{archive, {}};
  all.inputs.reserve(inputs.size());
  for (const std::string& input : inputs) all.inputs.push_back({input});
  std::vector<OutputGroup> plan;
  plan.push_back(std::move(all));
  return plan;
}

bool CheckEncryptionKey(UiSink* owner, uint8_t encryptionType, std::string_view keyHex) {
  if (encryptionType == 0 || !keyHex.empty()) return true;
  ReportFailure(owner, kMsgEmptyKey, "CheckEncryptionKey()");
  return false;
}

int RunEncryptionJob(ArchiveJob& job, std::vector<OutputGroup>& plan, const EncryptionJobOptions& options) {
  if (!CheckEncryptionKey(job.window, job.encryptionType, job.key)) return 0;
  WipeRunOptions wipeOptions = options.wipeRun;
  wipeOptions.log = job.log;
  wipeOptions.loggingLevel = job.loggingLevel;
  WipeRun run(std::move(wipeOptions));
  for (OutputGroup& group : plan) {
    if (StopIfAborted()) return 0;
    // Read before encode() runs, because the wipe phase puts this count back as the number of
    // inputs left.
    const uint64_t inputCount = SelectedFileCount.load();
    if (!encode(job, &group)) return 0;
    if (options.recordOutput && !options.recordOutput(group.szPath)) return 0;
    if (!options.wipeOnSuccess) continue;
    if (options.singleArchive) StartWipePhase(job, inputCount, options.zeros);
    if (!WipeStoredInputs(job, group, options, run)) return 0;
  }
  // A failed wipe does not end the job, so a code it may have left must not survive into the
  // success result.
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
