#include "operations/encryption_job.h"

#include "archive/archive_job.h"
#include "archive/archive_writer.h"
#include "archive/job_progress.h"
#include "operations/wipe.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "platform/paths.h"
#include "resources/messages.h"

namespace tessaro {
namespace {

// Wipes the inputs of `group` that went into its output; false when an abort stopped it.
bool WipeStoredInputs(const ArchiveJob& job, const OutputGroup& group, const EncryptionJobOptions& options) {
  for (const OutputInput& input : group.inputs) {
    if (StopIfAborted()) return false;
    if (!input.written) continue;
    AddJobLine(job, FormatText("Wiping %s", {Arg(FindFileName(input.szPath))}), kLogAll);
    WipeFile(job.window, input.szPath, options.passes, options.zeros, options.attributeMask, options.keepFolders);
  }
  return true;
}

}  // namespace

std::vector<OutputGroup> PlanOutputPerFile(const std::vector<std::string>& inputs, const std::string& extension) {
  std::vector<OutputGroup> plan;
  plan.reserve(inputs.size());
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

int RunEncryptionJob(ArchiveJob& job, std::vector<OutputGroup>& plan, const EncryptionJobOptions& options) {
  for (OutputGroup& group : plan) {
    if (StopIfAborted()) return 0;
    if (!encode(job, &group)) return 0;
    if (options.recordOutput && !options.recordOutput(group.szPath)) return 0;
    if (options.wipeOnSuccess && !WipeStoredInputs(job, group, options)) return 0;
  }
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
