#pragma once
// A text file that grows during a run without being written in place: the file is copied into a
// working file at the start, lines are appended to the working file, and at the end the working file
// is copied back over the file. The program log and the decryption list file both work this way.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tessaro {

class UiSink;

// The open working copy. Made by CreateFileLog, released by MergeAndCloseLogFile. Destroying it
// without the merge closes the file and leaves the working file in place: it then holds the run's
// lines, and the log keeps its previous content.
struct LogWorkFile {
  std::string szWorkPath;  // full path of the working file
  File file;               // closed once merged
  std::mutex appendLock;   // one append (seek to the end, text, line end) at a time
};

// Which file a merge writes back; selects the Save As texts and the setting offered for update.
enum LogKind : int { kLogKindProgram = 0, kLogKindDecryptionList = 1 };

// The Save As dialog offered while the merge cannot write its destination; the GUI implements it.
struct SaveAsRequest {
  std::string_view title;
  std::string_view filter;            // "Name\0pattern\0..." as in the message table
  std::string_view defaultExtension;  // without the dot
  std::string initialPath;            // the destination that failed
  // The dialog asks before overwriting and has no read-only box.
};
class SaveAsPrompt {
 public:
  virtual ~SaveAsPrompt() = default;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> AskSaveAs(const SaveAsRequest& request) = 0;
};

// Stores a new destination as a setting ("LogFile" of "General" or "ListFile" of "Decryption") with the
// one-value writer of the settings store. Given only while the user is logged in.
class LogPathSetting {
 public:
  virtual ~LogPathSetting() = default;
  virtual void Store(std::string_view section, std::string_view valueName, const std::string& path) = 0;
};

// Copies `logPath` (when it exists) into a new working file "ksv...txt" in `workFolder` and opens it.
// Nothing after reporting the failure (2000, or GetFileNameTemp's own); no working file is left then.
std::unique_ptr<LogWorkFile> CreateFileLog(UiSink* owner, const std::string& logPath, const std::string& workFolder);

// Appends `text` and CR LF as one unit; safe from any thread. 0 without a message when `log` is null
// or closed; 0 after showing (not logging) 2012 or 2001. Clears LastErrorCode on success.
int AddMsgToLog(UiSink* owner, LogWorkFile* log, std::string_view text);

// Closes the working file, copies it over `logPath` (offering `saveAs` for another name while that
// fails), offers to store a different final name through `setting` (null when not logged in), deletes
// the working file and releases `log`. Always 1.
int MergeAndCloseLogFile(UiSink* owner, std::unique_ptr<LogWorkFile> log, const std::string& logPath, LogKind kind,
                         SaveAsPrompt* saveAs, LogPathSetting* setting);

// Keeps exactly the last `maxKiB` × 1024 bytes of `logPath`, cut even inside a line. 1 when within the
// limit or shortened; 0 after reporting 2014, 2010, 2012, 2000, 2008, 2007, 2001 or 2013.
int LimitLogFileSize(UiSink* owner, const std::string& logPath, uint32_t maxKiB);

}  // namespace tessaro
