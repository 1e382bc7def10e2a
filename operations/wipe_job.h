#pragma once
// The wipe job's worker: WipeFile on every selected file, with the job page's progress texts and the
// "Confirm item wipe" question before each file.

#include <cstdint>

#include "operations/wipe_run.h"

namespace tessaro {

class FileList;
class UiSink;

struct WipeJobOptions {
  int passes = 5;              // "Wipe Passes"
  bool zeros = true;           // "Write Zeros at last Pass"
  uint32_t attributeMask = 0;  // "Attributes Wipe": kWipeSkip... bits
  bool keepFolders = false;    // "Wipe SubFolder"
  // "Confirm Wipe" of the running settings (null: never asked); the question can switch it off for the
  // rest of the run.
  uint32_t* confirmWipe = nullptr;
  // Reading back, the job's log and the file-system check (wipe_run.h).
  WipeRunOptions run;
};

// Wipes the files of `files` in the reverse of the list's order. For each: " Input file: %s " in
// control 2186; the question when asked for ("&No" counts the file's size as processed and leaves it);
// "Wiping %s" in the progress list; WipeFile, whose failures are reported there and do not stop the
// job; "%lu file(s) left " in control 2188. Lines about file systems and files whose earlier copies
// overwriting cannot reach come before their files' passes; a job that ran to its end closes with the
// summary line 2611 (files wiped, of those whose earlier copies may remain, failed), logged at level 1
// or more like those lines. 1 when the list was done (LastErrorCode 0); 0 with
// LastErrorCode 2581 when AbortRequested stopped it (between files or inside one), or with the message number when a
// file's size could not be read for the question.
int RunWipeJob(UiSink* owner, const FileList& files, const WipeJobOptions& options);

}  // namespace tessaro
