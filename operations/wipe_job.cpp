#include "operations/wipe_job.h"

#include <algorithm>
#include <string>
#include <vector>

#include "archive/job_progress.h"
#include "archive/output_group.h"
#include "operations/wipe.h"
#include "platform/confirmations.h"
#include "platform/errors.h"
#include "platform/file_utils.h"
#include "platform/job_controls.h"
#include "platform/job_state.h"
#include "platform/paths.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"
#include "selection/file_list.h"

namespace tessaro {
namespace {

// All files as the inputs of one group, last listed first.
OutputGroup GroupFiles(const FileList& files) {
  OutputGroup group;
  group.inputs.reserve(files.size());
  for (const FileListNode* node = files.first(); node; node = node->pNext) group.inputs.push_back({node->szPath});
  std::reverse(group.inputs.begin(), group.inputs.end());
  return group;
}

// Asks "Confirm item wipe" for `path`: 1 wipe, 0 leave it (its size in `*size`), -1 when the file's
// size and time cannot be read (already reported).
int ConfirmWipe(UiSink* owner, const std::string& path, uint32_t* confirmWipe, uint64_t* size) {
  FileSizeTimeInfo info;
  if (!GetFileSizeTime(owner, path, &info)) return -1;
  *size = (uint64_t{info.sizeHigh} << 32) | info.sizeLow;
  ItemWipeQuestion question;
  question.path = path;
  question.dateSizeLine = FormatMessage(kMsgDateSize, {Arg(info.dateTimeText), Arg(info.sizeText)});
  question.confirmWipe = *confirmWipe != 0;
  const int wipe = AskItemWipe(owner, question);
  *confirmWipe = question.confirmWipe ? 1 : 0;
  return wipe;
}

}  // namespace

int RunWipeJob(UiSink* owner, const FileList& files, const WipeJobOptions& options) {
  const OutputGroup group = GroupFiles(files);
  WipeRun run(options.run);
  ProcessedByteCount = 0;
  for (const OutputInput& input : group.inputs) {
    if (StopIfAborted()) return 0;
    const std::string& path = input.szPath;
    ShowJobControl(owner, kInputFileControl, FormatText(" Input file: %s ", {Arg(ShortenPathForDisplay(path))}));
    uint64_t size = 0;
    const int wipe =
        options.confirmWipe && *options.confirmWipe ? ConfirmWipe(owner, path, options.confirmWipe, &size) : 1;
    if (wipe < 0 && LastErrorCode != 0) return 0;
    if (wipe > 0) {
      if (owner) owner->AppendProgressLine(FormatText("Wiping %s", {Arg(FindFileName(path))}));
      WipeFile(owner, path, options.passes, options.zeros, options.attributeMask, options.keepFolders, nullptr, &run);
      // An abort inside the last file must not end the job as a success.
      if (LastErrorCode == kAbortedByUser) return 0;
    }
    // WipeFile counts the bytes of a file it handled; a file left alone counts here.
    CountHandledItem(owner, wipe > 0 ? 0 : size);
  }
  run.AddLine(owner, run.SummaryLine());
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
