#pragma once
// One mapping from the "Decryption" settings to a decryption job for every front end, as
// encryption_job_setup.h does for encryption. After the run, the rule the user's answers set for the
// rest of the run goes back into the settings, so the next job starts from it.

#include <string_view>

#include "archive/archive_job.h"
#include "operations/decryption_job.h"

namespace tessaro {

struct DecryptionSettings;

// What RunDecryptionJob(job, plan, options) takes beside the plan. The run's own parts are left to the
// caller: the job's owner (`window`, `progressList`), `log`, `loggingLevel` and `threadNumber`.
struct DecryptionJobSetup {
  ArchiveJob job;
  DecryptionJobOptions options;
};

// The job with `settings`:
// - job: "Output Folder", "Create Folder", "Mode OverWrite", "Restore FileTime", "Temporary Folder", and
//   the archives wiped once decoded with "Wipe On Success";
// - options: "Wipe On Success", "Wipe Passes", "Write Zeros at last Pass", "Attributes Wipe", "Wipe
//   Subfolder".
// `keyHex` is the key as hexadecimal text, 2 x the entries' key length digits (empty without a cipher).
DecryptionJobSetup MakeDecryptionJobSetup(const DecryptionSettings& settings, std::string_view keyHex);

// After RunDecryptionJob: the rule the job ended with ("Always", "Never" and the like chosen in "Confirm
// File Overwrite") becomes "Mode OverWrite" of `settings`, the running settings the job was made from.
void KeepJobAnswers(const DecryptionJobSetup& setup, DecryptionSettings& settings);

}  // namespace tessaro
