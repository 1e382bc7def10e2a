/*
 * Copies one settings record into a job and its wipe options before a run, and after it takes back
 * just the existing-file rule, which the job may have changed meanwhile.
 */
#include "operations/decryption_job_setup.h"

#include <string>

#include "settings/settings_record.h"

namespace tessaro {

DecryptionJobSetup MakeDecryptionJobSetup(const DecryptionSettings& settings, std::string_view keyHex) {
  DecryptionJobSetup setup;
  ArchiveJob& job = setup.job;
  job.key = std::string(keyHex);
  job.temporaryFolder = settings.temporaryFolder;
  job.outputFolder = settings.outputFolder;
  job.createFolder = settings.createFolder;
  job.existingFilePolicy = settings.modeOverWrite;
  job.restoreFileTime = settings.restoreFileTime;
  // RunDecryptionJob sets this again from options.wipeOnSuccess; both come from the same setting,
  // so the value is the same before and during the run.
  job.wipesArchives = settings.wipeOnSuccess != 0;

  DecryptionJobOptions& options = setup.options;
  options.wipeOnSuccess = settings.wipeOnSuccess != 0;
  options.passes = static_cast<int>(settings.wipePasses);
  options.zeros = settings.writeZerosAtLastPass != 0;
  options.attributeMask = settings.attributesWipe;
  options.keepFolders = settings.wipeSubfolder != 0;
  return setup;
}

void KeepJobAnswers(const DecryptionJobSetup& setup, DecryptionSettings& settings) {
  settings.modeOverWrite = setup.job.existingFilePolicy;
}

}  // namespace tessaro
