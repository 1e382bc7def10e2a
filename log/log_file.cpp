/*
 * Collects a run's lines in a private working file and puts them back over the log at the end;
 * separately, it cuts a log down to its newest bytes. One LogWorkFile passes through creation, any
 * number of appends and the merge, in that order. Appends may come from several threads and take
 * turns through the lock in the struct. The merge takes ownership and does not take that lock, so
 * appending must have stopped before it starts. Shortening works on the log's own path and needs
 * no LogWorkFile.
 */
#include "log/log_file.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/confirmations.h"
#include "platform/errors.h"
#include "platform/file_copy.h"
#include "platform/file_utils.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "resources/messages.h"

namespace tessaro {
namespace {

constexpr size_t kLimitBufferSize = 32768;

// The working name: the unique temporary name with its extension replaced by ".txt" (appended when
// the name has none).
std::string WorkingName(const std::string& tempName) {
  // The subtraction relies on the extension including its dot: "ksv12.tmp" loses the four
  // characters ".tmp" and becomes "ksv12.txt". An empty extension removes nothing.
  const std::string_view ext = FindExtension(tempName);
  return tempName.substr(0, tempName.size() - ext.size()) + ".txt";
}

// The Save As texts and the setting of each kind of file.
struct KindTexts {
  int filterId;
  int titleId;
  std::string_view extension;
  std::string_view section;
  std::string_view valueName;
};

// Any kind other than the decryption list gets the program log's texts.
KindTexts TextsOf(LogKind kind) {
  if (kind == kLogKindDecryptionList)
    return {kMsgDecryptionListFilter, kMsgSaveDecryptionList, "dec", "Decryption", "ListFile"};
  return {kMsgLogFileFilter, kMsgLogFileName, "log", "General", "LogFile"};
}

}  // namespace

std::unique_ptr<LogWorkFile> CreateFileLog(UiSink* owner, const std::string& logPath, const std::string& workFolder) {
  constexpr std::string_view kOp = "CreateFileLog()";
  auto log = std::make_unique<LogWorkFile>();
  std::string workPath;
  {
    TempFilePath unique = GetFileNameTemp(owner, workFolder);
    if (unique.empty()) return nullptr;
    // The new extension gives a name that was not reserved by GetFileNameTemp, so a leftover file
    // may already have it. It is removed below, before the file is created as new.
    workPath = WorkingName(unique.path());
  }  // the unique name's own file is deleted here
  ::unlink(workPath.c_str());
  // Created new and private: the log may name every file the user works on.
  if (!log->file.Open(workPath, File::Mode::CreateNew, 0600)) {
    ReportFailure(owner, kMsgCreateFileWrite, kOp, {Arg(workPath), Arg(SystemErrorNumber())});
    return nullptr;
  }
  // From here an early return deletes the working file through this guard. It is set up after the
  // open succeeded, so a failed open deletes nothing through it.
  TempFilePath workFile(workPath);
  // A missing log starts empty. A log that exists but cannot be copied would be replaced by this run's
  // lines at the merge, so that fails the call instead.
  if (!CopyFileContents(logPath, log->file) && errno != ENOENT) {
    ReportFailure(owner, kMsgCopyFile, kOp, {Arg(logPath), Arg(workPath), Arg(SystemErrorNumber())});
    return nullptr;
  }
  // Keep ends the guard's hold on the file, which must now last until the merge.
  log->szWorkPath = workFile.Keep();
  LastErrorCode = 0;
  return log;
}

int AddMsgToLog(UiSink* owner, LogWorkFile* log, std::string_view text) {
  constexpr std::string_view kOp = "AddMsgToLog()";
  if (!log || !log->file.IsOpen()) return 0;
  std::lock_guard lock(log->appendLock);
  // Failures are shown only: logging them would append to the file that just failed.
  if (::lseek(log->file.fd(), 0, SEEK_END) < 0) {
    return ShowFailure(owner, kMsgSeek, kOp, {Arg(static_cast<unsigned long>(SEEK_END)), Arg(SystemErrorNumber())});
  }
  if (!log->file.Write(text.data(), text.size())) {
    return ShowFailure(owner, kMsgWrite, kOp, {Arg(static_cast<unsigned long>(text.size())), Arg(SystemErrorNumber())});
  }
  // When this second write fails, the text is already in the file without its line end, and the
  // call still returns the failure.
  if (!log->file.Write("\r\n", 2)) {
    return ShowFailure(owner, kMsgWrite, kOp, {Arg(2UL), Arg(SystemErrorNumber())});
  }
  LastErrorCode = 0;
  return 1;
}

int MergeAndCloseLogFile(UiSink* owner, std::unique_ptr<LogWorkFile> log, const std::string& logPath, LogKind kind,
                         SaveAsPrompt* saveAs, LogPathSetting* setting) {
  constexpr std::string_view kOp = "MergeAndCloseLogFile()";
  // No log means there is nothing to merge, which counts as success.
  if (!log) return 1;
  log->file.Close();
  const KindTexts texts = TextsOf(kind);
  std::string destination = logPath;
  bool copied = false;
  // The loop ends with a successful copy, a cancelled prompt or no prompt at all. A name that
  // could not be written becomes the prompt's next starting path.
  for (;;) {
    if (CopyFileOver(log->szWorkPath, destination)) {
      copied = true;
      break;
    }
    ReportFailure(owner, kMsgCopyFile, kOp, {Arg(log->szWorkPath), Arg(destination), Arg(SystemErrorNumber())});
    if (!saveAs) break;
    std::optional<std::string> chosen =
        saveAs->AskSaveAs({MessageText(texts.titleId), MessageText(texts.filterId), texts.extension, destination});
    if (!chosen) break;
    destination = *chosen;
  }
  // The question appears only when the lines did reach a different path. Choosing the original
  // path again, with success this time, leaves the setting alone without asking.
  if (copied && setting && destination != logPath) {
    const std::string question =
        FormatText("Do you want to update your registry key '%s' with '%s'", {Arg(texts.valueName), Arg(destination)});
    if (AskQuestion(owner, "", question)) setting->Store(texts.section, texts.valueName, destination);
  }
  // A deletion that fails is reported but does not change the result.
  if (::unlink(log->szWorkPath.c_str()) != 0) {
    ReportFailure(owner, kMsgDeleteFile, kOp, {Arg(log->szWorkPath), Arg(SystemErrorNumber())});
  }
  LastErrorCode = 0;
  return 1;
}

int LimitLogFileSize(UiSink* owner, const std::string& logPath, uint32_t maxKiB) {
  constexpr std::string_view kOp = "LimitLogFileSize()";
  File in;
  if (!in.Open(logPath, File::Mode::Read)) {
    return ReportFailure(owner, kMsgOpenRead, kOp, {Arg(logPath), Arg(SystemErrorNumber())});
  }
  const std::optional<uint64_t> size = in.Size();
  if (!size) return ReportFailure(owner, kMsgFileSize, kOp, {Arg(SystemErrorNumber())});
  // Widened before multiplying: 4194304 KiB times 1024 is 2^32, which would wrap to 0 in 32 bits.
  const uint64_t limit = static_cast<uint64_t>(maxKiB) * 1024;
  // With maxKiB 50 the limit is 51200 bytes: a log of exactly that size stays as it is, and one of
  // 60000 bytes is read from offset 8800. The check also keeps the subtraction below from
  // wrapping.
  if (*size <= limit) return 1;
  // The tail starts exactly `limit` bytes before the end, even inside a line.
  const uint64_t start = *size - limit;
  if (!in.Seek(start)) {
    return ReportFailure(owner, kMsgSeek, kOp, {Arg(static_cast<unsigned long>(start)), Arg(SystemErrorNumber())});
  }
  // The tail is gathered in a second file because the log is still being read. The guard removes
  // that file on each return after this point.
  TempFilePath temp = GetFileNameTemp(owner, "");
  if (temp.empty()) return 0;
  File out;
  if (!out.Open(temp.path(), File::Mode::Create, 0600)) {
    return ReportFailure(owner, kMsgCreateFileWrite, kOp, {Arg(temp.path()), Arg(SystemErrorNumber())});
  }
  std::vector<char> buffer(kLimitBufferSize);
  for (;;) {
    // A read may bring fewer bytes than the buffer holds, so the write uses n; 0 marks the end of
    // the log.
    const ptrdiff_t n = in.Read(buffer.data(), buffer.size());
    if (n < 0) {
      return ReportFailure(owner, kMsgRead, kOp,
                           {Arg(static_cast<unsigned long>(buffer.size())), Arg(SystemErrorNumber())});
    }
    if (n == 0) break;
    if (!out.Write(buffer.data(), static_cast<size_t>(n))) {
      return ReportFailure(owner, kMsgWrite, kOp, {Arg(static_cast<unsigned long>(n)), Arg(SystemErrorNumber())});
    }
  }
  in.Close();
  // Closing can still reveal a failed write. It is checked before the copy, so that an incomplete
  // tail does not replace the log.
  if (!out.Close()) {
    return ReportFailure(owner, kMsgWrite, kOp, {Arg(static_cast<unsigned long>(limit)), Arg(SystemErrorNumber())});
  }
  // The log itself is first changed here; a failure in an earlier step leaves it whole.
  if (!CopyFileOver(temp.path(), logPath)) {
    return ReportFailure(owner, kMsgCopyFile, kOp, {Arg(temp.path()), Arg(logPath), Arg(SystemErrorNumber())});
  }
  return 1;
}

}  // namespace tessaro
