/*
 * Turns one settings record, the input list and the key texts into the job, plan and options of an
 * encryption run, and afterwards carries back the two rules the run may have changed. The key is
 * not checked here: an empty one passes through, and CheckEncryptionKey refuses it at the start of
 * the run if a cipher is set.
 */
#include "operations/encryption_job_setup.h"

#include "settings/settings_record.h"

namespace tessaro {

EncryptionJobSetup MakeEncryptionJobSetup(const EncryptionSettings& settings, const std::vector<std::string>& inputs,
                                          std::string_view keyHex, std::string_view ivHex) {
  EncryptionJobSetup setup;
  ArchiveJob& job = setup.job;
  job.key = std::string(keyHex);
  job.iv = std::string(ivHex);
  job.temporaryFolder = settings.temporaryFolder;
  job.encryptionType = static_cast<uint8_t>(settings.encryptionType);
  job.encryptionMode = static_cast<uint8_t>(settings.encryptionMode);
  job.encryptionOrder = static_cast<uint8_t>(settings.encryptionOrder);
  job.compressionType = static_cast<uint8_t>(settings.compressionType);
  job.overwritePolicy = settings.modeOverwrite;
  job.replacePolicy = settings.modeReplace;
  job.selfExtracting = settings.convertToSfx != 0;

  // Any value other than 1 gives one output per input. The plan and options.singleArchive share
  // this result, so progress restarts for the wipe just when one group holds all inputs.
  const bool singleArchive = settings.outputMode == 1;
  setup.plan = singleArchive ? PlanSingleArchive(inputs, settings.archiveName)
                             : PlanOutputPerFile(inputs, settings.extensionName);

  EncryptionJobOptions& options = setup.options;
  options.wipeOnSuccess = settings.wipeOnSuccess != 0;
  options.passes = static_cast<int>(settings.wipePasses);
  options.zeros = settings.writeZerosAtLastPass != 0;
  options.attributeMask = settings.attributesWipe;
  options.keepFolders = settings.wipeSubfolder != 0;
  options.singleArchive = singleArchive;
  return setup;
}

void KeepJobAnswers(const EncryptionJobSetup& setup, EncryptionSettings& settings) {
  // Nothing else is copied back, so the key and vector stay out of the settings.
  settings.modeOverwrite = setup.job.overwritePolicy;
  settings.modeReplace = setup.job.replacePolicy;
}

}  // namespace tessaro
