#pragma once
// The wipe wizard's last step, "Wipe Wizard (Step 3 of 3)" (dialog 217): the job page over RunWipeJob
// with the running "Wipe" settings.

#include <string>

#include "operations/ui/job_page.h"

namespace tessaro {
class FileList;
struct WipeSettings;
}  // namespace tessaro

namespace tessaro::ui {

// The page's description: summary lines, controls and the worker over `files`. `wipe` (the running
// settings) and `files` must outlive the page; the questions may change "Confirm Wipe" and
// "Confirm Cancel". `log` is the program log (may be null), `logPath` its file.
JobPageSpec WipeJobPageSpec(const FileList& files, WipeSettings& wipe, LogWorkFile* log, const std::string& logPath);

// Runs the page modally; 1 when the job succeeded.
int RunWipeJobPage(QWidget* owner, const FileList& files, WipeSettings& wipe, LogWorkFile* log,
                   const std::string& logPath);

}  // namespace tessaro::ui
