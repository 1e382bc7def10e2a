#include "operations/ui/decryption_job_page.h"

#include "archive/archive_job.h"
#include "archive/archive_labels.h"
#include "operations/decryption_job.h"
#include "operations/decryption_job_setup.h"
#include "operations/ui/decryption_wizard.h"
#include "platform/job_state.h"
#include "platform/secure_wipe.h"
#include "selection/file_list.h"
#include "resources/messages.h"
#include "settings/settings_record.h"

namespace tessaro::ui {
namespace {

// The worker: the settings as they stand after step 3 and the entries step 2 left. The rules the
// questions set for the rest of the run go back into the running settings; the steps wait modally for
// the page, so nothing else reads them meanwhile.
int DecryptSelection(const JobRun& run, DecryptionJobInput& input) {
  DecryptionSettings& settings = *input.settings;
  DecryptionJobSetup setup = MakeDecryptionJobSetup(settings, input.keyHex);
  ArchiveJob& job = setup.job;
  job.window = job.progressList = run.owner;
  job.log = run.log;
  job.loggingLevel = run.loggingLevel;
  job.threadNumber = run.threadNumber;
  const int result = RunDecryptionJob(job, input.jobList->groups, setup.options);
  KeepJobAnswers(setup, settings);
  return result;
}

}  // namespace

DecryptionJobInput::~DecryptionJobInput() { SecureWipe(keyHex.data(), keyHex.size()); }

JobPageSpec DecryptionJobPageSpec(DecryptionJobInput& input) {
  DecryptionSettings& settings = *input.settings;
  const DecryptionJobList& jobs = *input.jobList;
  JobPageSpec spec;
  spec.dialogId = 214;
  spec.title = QStringLiteral("Decryption Wizard (Step 4 of 4)");
  spec.helpTopic = 33;
  spec.abortText = QStringLiteral("Abort");
  spec.loggingLevel = settings.loggingLevel;
  spec.threadLevel = settings.threadLevel;
  spec.confirmCancel = &settings.confirmCancel;
  spec.log = input.log;
  spec.totalBytes = SelectedByteCount;
  const uint64_t fileCount = SelectedFileCount;
  spec.summary = {
      {FormatText("Decryption of %lu files, %s bytes ...", {Arg(fileCount), Arg(std::to_string(spec.totalBytes))})},
      {WipeOnSuccessLine(settings.wipeOnSuccess, settings.wipePasses, settings.writeZerosAtLastPass)},
  };
  AddLogFileLines(spec.summary, input.logPath, settings.loggingLevel);
  spec.summary.push_back({DecryptionText(jobs.type, jobs.mode, jobs.order), 2202, false, true});
  spec.summary.push_back({CompressionText(jobs.compression), 2203, false, true});
  spec.worker = [&input](const JobRun& run) { return DecryptSelection(run, input); };
  return spec;
}

int RunDecryptionJobPage(QWidget* owner, DecryptionJobInput& input) {
  return RunJobPage(owner, DecryptionJobPageSpec(input));
}

}  // namespace tessaro::ui
