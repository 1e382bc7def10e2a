/*
 * Describes an encryption job as a JobPageSpec, made of summary lines, limits and callbacks, and
 * lets RunJobPage carry it out. The open callback creates the work file of the decryption list,
 * the worker turns the settings and the selected files into an archive job and runs it, and close
 * merges the work file into the lasting list. These three share one slot for the work file and
 * depend on that order. The callbacks refer to the caller's input, which must outlive the page.
 */
#include "operations/ui/encryption_job_page.h"

#include <memory>
#include <vector>

#include "archive/archive_job.h"
#include "archive/archive_labels.h"
#include "log/log_file.h"
#include "log/program_log.h"
#include "net/mail_system.h"
#include "net/ui/send_mail_dialog.h"
#include "operations/encryption_job_setup.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "platform/secure_wipe.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "settings/settings_record.h"
#include "widgets/about_box.h"

namespace tessaro::ui {
namespace {

std::vector<std::string> PathsOf(const FileList& files) {
  std::vector<std::string> paths;
  paths.reserve(files.size());
  for (const FileListNode* node = files.first(); node; node = node->pNext) paths.push_back(node->szPath);
  return paths;
}

// The worker: the settings as they stand after step 3, the decryption list `decryptionList` (may be
// null) and the list of written files. The rules the questions set for the rest of the run go back into
// the running settings; the steps wait modally for the page, so nothing else reads them meanwhile.
int EncryptSelection(const JobRun& run, EncryptionJobInput& input, LogWorkFile* decryptionList) {
  EncryptionSettings& settings = *input.settings;
  EncryptionJobSetup setup = MakeEncryptionJobSetup(settings, PathsOf(*input.files), input.keyHex, input.ivHex);
  ArchiveJob& job = setup.job;
  job.window = job.progressList = run.owner;
  job.log = run.log;
  job.loggingLevel = run.loggingLevel;
  job.threadNumber = run.threadNumber;
  // Takes the path of a written output into the decryption list and the list of written files. It
  // captures locals by reference, which holds because the job runs within this function.
  setup.options.recordOutput = [&](const std::string& output) {
    // A failed write counts as an error only when LastErrorCode is set. Otherwise the path still
    // goes into writtenFiles and the result is true.
    if (decryptionList && !AddMsgToLog(run.owner, decryptionList, output) && LastErrorCode != 0) return false;
    if (input.writtenFiles) AddPathToList(output, *input.writtenFiles, true);
    return true;
  };
  const int result = RunEncryptionJob(job, setup.plan, setup.options);
  // Runs whatever the result was, so rules chosen during a job that failed are kept as well.
  KeepJobAnswers(setup, settings);
  return result;
}

}  // namespace

// Overwrites the key and IV text before the memory is released, on every way out of the owner's
// scope.
EncryptionJobInput::~EncryptionJobInput() {
  SecureWipe(keyHex.data(), keyHex.size());
  SecureWipe(ivHex.data(), ivHex.size());
}

JobPageSpec EncryptionJobPageSpec(EncryptionJobInput& input) {
  EncryptionSettings& settings = *input.settings;
  JobPageSpec spec;
  spec.dialogId = 210;
  spec.title = QStringLiteral("Encryption Wizard (Step 4 of 4)");
  spec.helpTopic = 23;
  spec.mailButton = true;
  spec.loggingLevel = settings.loggingLevel;
  spec.threadLevel = settings.threadLevel;
  spec.confirmCancel = &settings.confirmCancel;
  spec.log = input.log;
  // The totals are taken from the shared counts when the spec is built, so the selection must be
  // final by then.
  spec.totalBytes = SelectedByteCount;
  const uint64_t fileCount = SelectedFileCount;
  const std::string outputLine =
      settings.outputMode == 1
          ? FormatText("Output mode: single Tessaro for Windows 98 file (%s)", {Arg(settings.archiveName)})
          : FormatText("Output mode: original filename plus extension (%s)", {Arg(settings.extensionName)});
  spec.summary = {
      {FormatText("Encryption of %lu files, %s bytes ...", {Arg(fileCount), Arg(std::to_string(spec.totalBytes))})},
      {outputLine},
      {WipeOnSuccessLine(settings.wipeOnSuccess, settings.wipePasses, settings.writeZerosAtLastPass)},
  };
  AddLogFileLines(spec.summary, input.logPath, settings.loggingLevel);
  spec.summary.push_back(
      {EncryptionText(settings.encryptionType, settings.encryptionMode, settings.encryptionOrder), 2202, false, true});
  spec.summary.push_back({CompressionText(settings.compressionType), 2203, false, true});
  // The decryption list work file: every written output, so the decryption wizard can load them later.
  auto decryptionList = std::make_shared<std::unique_ptr<LogWorkFile>>();
  const DecryptionSettings* decryption = input.decryption;
  spec.open = [decryptionList, decryption](UiSink* owner) {
    // Without decryption settings no list is kept: open succeeds with the slot empty, the worker
    // gets a null list and close does nothing.
    if (!decryption) return true;
    *decryptionList = CreateFileLog(owner, decryption->listFile, decryption->temporaryFolder);
    return *decryptionList != nullptr;
  };
  spec.close = [decryptionList, decryption](UiSink* owner) {
    if (decryption && *decryptionList)
      MergeAndCloseLogFile(owner, std::move(*decryptionList), decryption->listFile, kLogKindDecryptionList, nullptr,
                           nullptr);
  };
  if (input.writtenFiles && CurrentMailSystem().available()) {
    spec.mail = [&input](QWidget* page) {
      RunSendMailDialog(page, {input.writtenFiles, input.log, CurrentMailSystem(), ProgramVersionLine(kBuildNumber)});
    };
  }
  spec.worker = [&input, decryptionList](const JobRun& run) {
    // The pointer is fetched when the worker starts, not when the spec is built, since the slot is
    // still empty at that time.
    return EncryptSelection(run, input, decryptionList->get());
  };
  return spec;
}

int RunEncryptionJobPage(QWidget* owner, EncryptionJobInput& input) {
  return RunJobPage(owner, EncryptionJobPageSpec(input));
}

}  // namespace tessaro::ui
