#pragma once
// Questions an operation asks its owner in the middle of its work, and their answers.
//
// The archive writer, the extractor and the wipe job call these from their worker thread; the GUI
// owner shows its dialog on the user-interface thread and blocks the caller until the user answers.
// An owner that cannot show them (no owner, or a sink without ConfirmationOwner) gives the negative
// answer (0), which every caller already treats as "leave it": keep the entry, keep the file, do not
// wipe, do not abort, cancel the job.
//
// Some dialogs also change, for the rest of the run, the setting that made the question appear. The
// question record carries that setting in and out: the caller fills it from the running settings
// before asking and copies it back afterwards. The dialogs never write the registry.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui_sink.h"

namespace tessaro {

// The values of "Mode Overwrite" (section "Encryption"): what to do when the output file exists.
enum OutputExistsMode : uint32_t { kOutputAsk = 0, kOutputAdd = 1, kOutputOverwrite = 2 };

// The values of "Mode Replace" (Encryption) and "Mode OverWrite" (Decryption): what to do when an
// archive entry or an extracted file already exists.
enum ExistingItemMode : uint32_t { kItemAsk = 0, kItemNever = 1, kItemAlways = 2, kItemNewer = 3, kItemOlder = 4 };

// What the dialog shows of an output file and whether it can be added to.
struct OutputFileFacts {
  bool exists = false;
  bool isArchive = false;    // an archive or a self-extracting archive: "&Add" is possible
  std::string dateSizeLine;  // "Date: %s, Size: %s bytes" (text 1776)
};

// "Output file already exists" (dialog 284), asked by the archive writer.
struct OutputExistsQuestion {
  std::string outputPath;
  OutputFileFacts facts;      // of outputPath
  bool convertToSfx = false;  // a name chosen with "&New" gets ".exe" unless it already ends so
  // Examines a name chosen with "&New" (exists, archive kind, date and size). Without it a chosen
  // name that exists is shown without details and cannot be added to.
  std::function<OutputFileFacts(const std::string& path)> examine;
  uint32_t modeOverwrite = kOutputAsk;  // in: running "Mode Overwrite"; out: the value for the run
};

enum class OutputChoice { Add, Overwrite, NewName };

struct OutputExistsAnswer {
  OutputChoice choice = OutputChoice::Overwrite;
  // The output name to use instead: for NewName, and for Add or Overwrite when "&New" picked a name
  // that exists (the dialog then shows that file and the user adds to it or overwrites it). Empty: the
  // question's outputPath.
  std::string newPath;
};

// "Confirm Item Replace" (dialog 254): an input's name is already an entry of the output archive.
struct ItemReplaceQuestion {
  std::string entryName;
  std::string entryDateSize;        // date-and-size line of the archived entry
  std::string inputDateSize;        // date-and-size line of the input file
  uint32_t modeReplace = kItemAsk;  // in: running "Mode Replace"; out: the value for the run
};

// "Confirm File Overwrite" (dialog 231): a file being extracted already exists.
struct FileOverwriteQuestion {
  std::string existingPath;
  std::string existingDateSize;  // of the file on disk
  std::string entryDateSize;     // of the archive entry
  // Running "Mode OverWrite" of "Decryption" while the Decryption wizard is active (in and out);
  // nothing elsewhere: the choice is then neither shown from nor stored into a setting.
  std::optional<uint32_t> modeOverWrite;
};

// "Confirm item wipe" (dialog 283), asked by the wipe job before each file.
struct ItemWipeQuestion {
  std::string path;
  std::string dateSizeLine;
  bool confirmWipe = true;  // in: running "Confirm Wipe" of "Wipe"; out: cleared to stop asking
};

// "Confirm Cancel" (dialog 252), asked before a running job or a long loop is aborted.
struct CancelQuestion {
  std::string text;  // for example "Do you want to abort the current thread ?"
  // Running "Confirm Cancel" of the active wizard (in and out); nothing elsewhere, where the box
  // keeps the state it had when the dialog was last closed.
  std::optional<bool> confirmCancel;
};

// Confirm Cancel outside the wizards: no setting, on at start; the question's check box changes it for
// the rest of the run.
bool& ConfirmCancelOutsideWizards();

// Implemented by owners that can show the dialogs. Each returns 1 for the affirmative answer and 0
// for every other way out.
class ConfirmationOwner {
 public:
  virtual ~ConfirmationOwner() = default;
  // 1: `answer` holds add, overwrite or a new name; 0: cancel the job.
  virtual int ConfirmOutputExists(OutputExistsQuestion& question, OutputExistsAnswer* answer) = 0;
  // 1: replace the entry; 0: keep the archived entry.
  virtual int ConfirmItemReplace(ItemReplaceQuestion& question) = 0;
  // 1: overwrite the file; 0: keep the existing file.
  virtual int ConfirmFileOverwrite(FileOverwriteQuestion& question) = 0;
  // 1: wipe this file; 0: leave it.
  virtual int ConfirmItemWipe(ItemWipeQuestion& question) = 0;
  // 1: abort; 0: go on.
  virtual int ConfirmCancel(CancelQuestion& question) = 0;
};

// The owner's confirmations, or null when it has none.
ConfirmationOwner* ConfirmationsOf(UiSink* owner);

// What callers use: the owner's dialog, or 0 when it has none.
int AskOutputExists(UiSink* owner, OutputExistsQuestion& question, OutputExistsAnswer* answer);
int AskItemReplace(UiSink* owner, ItemReplaceQuestion& question);
int AskFileOverwrite(UiSink* owner, FileOverwriteQuestion& question);
int AskItemWipe(UiSink* owner, ItemWipeQuestion& question);
int AskCancel(UiSink* owner, CancelQuestion& question);

// "Question" (dialog 251): a yes/no question with a caller's caption (may be empty), for example
// "Confirm Folder Creation". 1 for "&Yes"; 0 for "&No", Escape, or when there is no owner.
int AskQuestion(UiSink* owner, std::string_view title, std::string_view text);

}  // namespace tessaro
