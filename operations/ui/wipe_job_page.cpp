/*
 * Describes the wipe job for the shared job page, which then runs it. The summary texts, totals
 * and levels are taken when the description is built, while the worker reads the wipe settings
 * through a reference when it is called. A change made to those settings in between therefore
 * reaches the job but not the summary.
 */
#include "operations/ui/wipe_job_page.h"

#include "operations/wipe_job.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "settings/settings_record.h"

namespace tessaro::ui {
namespace {

const char* YesNo(uint32_t flag) { return flag ? "Yes" : "No"; }

}  // namespace

JobPageSpec WipeJobPageSpec(const FileList& files, WipeSettings& wipe, LogWorkFile* log, const std::string& logPath) {
  JobPageSpec spec;
  spec.dialogId = 217;
  spec.title = QStringLiteral("Wipe Wizard (Step 3 of 3)");
  spec.helpTopic = 42;
  spec.abortText = QStringLiteral("Abort");
  spec.loggingLevel = wipe.loggingLevel;
  spec.threadLevel = wipe.threadLevel;
  spec.confirmCancel = &wipe.confirmCancel;
  spec.log = log;
  spec.totalBytes = SelectedByteCount;
  const uint64_t fileCount = SelectedFileCount;
  spec.summary = {
      {FormatText("Wiping of %lu files, %s bytes ...", {Arg(fileCount), Arg(std::to_string(spec.totalBytes))})},
      {FormatText("Wipe passes: %d, last zeros: %s ", {Arg(wipe.wipePasses), Arg(YesNo(wipe.writeZerosAtLastPass))})},
  };
  AddLogFileLines(spec.summary, logPath, wipe.loggingLevel);
  spec.summary.push_back({FormatText(" Wipe Zeros: %s ", {Arg(YesNo(wipe.writeZerosAtLastPass))}), 2203, false, true});
  spec.worker = [&files, &wipe](const JobRun& run) {
    WipeJobOptions options;
    options.passes = static_cast<int>(wipe.wipePasses);
    // The settings keep flags as numbers; any value but zero counts as on.
    options.zeros = wipe.writeZerosAtLastPass != 0;
    options.attributeMask = wipe.attributesWipe;
    options.keepFolders = wipe.wipeSubFolder != 0;
    // Passed by address, unlike the options above, so that the job works on the running setting
    // and not on a copy.
    options.confirmWipe = &wipe.confirmWipe;
    options.run.log = run.log;
    // The level comes from the run the page hands over, not from the wipe settings.
    options.run.loggingLevel = run.loggingLevel;
    return RunWipeJob(run.owner, files, options);
  };
  return spec;
}

int RunWipeJobPage(QWidget* owner, const FileList& files, WipeSettings& wipe, LogWorkFile* log,
                   const std::string& logPath) {
  return RunJobPage(owner, WipeJobPageSpec(files, wipe, log, logPath));
}

}  // namespace tessaro::ui
