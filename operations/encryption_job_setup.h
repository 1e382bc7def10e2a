#pragma once
// One mapping from the "Encryption" settings to an encryption job for every front end: the wizard's job
// page fills it from the running settings, tessaro-cli from its options (through the same settings
// record). After the run, the rules the user's answers set for the rest of the run go back into the
// settings, so the next job starts from them.

#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_job.h"
#include "archive/output_group.h"
#include "operations/encryption_job.h"

namespace tessaro {

struct EncryptionSettings;

// What RunEncryptionJob(job, plan, options) takes. The run's own parts are left to the caller: the job's
// owner (`window`, `progressList`), `log`, `loggingLevel`, `threadNumber`, and `options.recordOutput`.
struct EncryptionJobSetup {
  ArchiveJob job;
  std::vector<OutputGroup> plan;
  EncryptionJobOptions options;
};

// The job over `inputs` (in their order) with `settings`:
// - job: "Encryption Type", "Encryption Mode", "Encryption Order", "Compression Type", "Temporary
//   Folder", "Mode Overwrite", "Mode Replace" and "Convert to SFX" (encode names such outputs ".exe");
// - plan: "Output Mode" 1 one archive "Archive Name" (PlanSingleArchive), else one output per input
//   named input + "." + "Extension Name" (PlanOutputPerFile);
// - options: "Wipe On Success", "Wipe Passes", "Write Zeros at last Pass", "Attributes Wipe", "Wipe
//   Subfolder", and singleArchive for "Output Mode" 1.
// `keyHex` is the key as hexadecimal text, 2 x the cipher's key length digits, or empty when no key was
// given at all (nothing typed, no key chosen): front ends pad only a key that was given, so that
// CheckEncryptionKey can refuse the empty one. `ivHex` is the vector's 16 hexadecimal digits.
EncryptionJobSetup MakeEncryptionJobSetup(const EncryptionSettings& settings, const std::vector<std::string>& inputs,
                                          std::string_view keyHex, std::string_view ivHex);

// After RunEncryptionJob: the rules the job ended with ("Always", "Never" and the like chosen in "Output
// file already exists" or "Confirm Item Replace") become "Mode Overwrite" and "Mode Replace" of
// `settings`, the running settings the job was made from.
void KeepJobAnswers(const EncryptionJobSetup& setup, EncryptionSettings& settings);

}  // namespace tessaro
