/*
 * Wraps file queries, time setting and folder creation in the program's message convention. The
 * query routines open the file once through OpenForQuery and examine that descriptor, so type,
 * size and times belong to the same file even if the path is renamed meanwhile. Failures go out
 * through ShowFailure or ReportFailure, while FileExists and GetFileSizeQuiet stay silent and
 * leave LastErrorCode alone.
 */
#include "platform/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/file_time_text.h"
#include "platform/report.h"
#include "platform/ui_sink.h"

namespace tessaro {
namespace {

constexpr char kTempPrefix[] = "ksv98c";

// Opens for reading without blocking on a pipe or device that has no writer yet.
File OpenForQuery(const std::string& path) {
  // O_NOCTTY keeps a terminal device from becoming the controlling terminal of the process.
  return File(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

// Shows a type-code message without touching LastErrorCode: the caller skips the entry and goes on.
}  // namespace

TempFilePath GetFileNameTemp(UiSink* owner, const std::string& folder) {
  constexpr std::string_view op = "GetFileNameTemp()";
  std::string dir = folder;
  if (dir.empty()) {
    auto system = SystemTempFolder();
    if (!system) {
      ShowFailure(owner, kMsgTempPath, op, {Arg(SystemErrorNumber())});
      return {};
    }
    dir = *system;
  }
  auto path = CreateUniqueFile(dir, kTempPrefix);
  if (!path) {
    ShowFailure(owner, kMsgTempFileName, op, {Arg(dir), Arg(SystemErrorNumber())});
    return {};
  }
  LastErrorCode = 0;
  return TempFilePath(std::move(*path));
}

int GetFileSizeTime(UiSink* owner, const std::string& path, FileSizeTimeInfo* info) {
  constexpr std::string_view op = "GetFileSizeTime()";
  File file = OpenForQuery(path);
  if (!file.IsOpen()) return ShowFailure(owner, kMsgOpenRead, op, {Arg(path), Arg(SystemErrorNumber())});
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) return ShowFailure(owner, kMsgFileSize, op, {Arg(SystemErrorNumber())});
  // A folder cannot be opened as a file on the system the messages come from.
  if (S_ISDIR(st.st_mode)) return ShowFailure(owner, kMsgOpenRead, op, {Arg(path), Arg(static_cast<long>(EISDIR))});
  LastErrorCode = 0;
  // Success without touching info, so a caller has to initialise it to recognise this case.
  if (!S_ISREG(st.st_mode)) return 1;

  // The times are read before info is first written, so a failure leaves it untouched.
  FileTimes times;
  if (!ReadFileTimes(file.fd(), &times)) return ShowFailure(owner, kMsgGetFileTime, op, {Arg(SystemErrorNumber())});
  const auto size = static_cast<uint64_t>(st.st_size);
  info->sizeLow = static_cast<uint32_t>(size);
  info->sizeHigh = static_cast<uint32_t>(size >> 32);
  // 5368709120 bytes split into high 1 and low 1073741824 and show as "> 4 GB"; 4294967295 is the
  // largest size shown in digits.
  info->sizeText = info->sizeHigh != 0 ? "> 4 GB" : std::to_string(info->sizeLow);
  info->creationTime = times.creation;
  info->lastAccessTime = times.lastAccess;
  info->lastWriteTime = times.lastWrite;
  info->timeValue = ComparableTimeValue(times.lastWrite);
  info->dateTimeText = DateTimeText(times.lastWrite);
  return 1;
}

int SetFileTimeDate(UiSink* owner, const std::string& path, FileTime /*creation*/, FileTime lastAccess,
                    FileTime lastWrite) {
  constexpr std::string_view op = "SetFileTimeDate()";
  // Without O_CREAT or O_TRUNC a missing file is an error and existing content stays.
  File file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!file.IsOpen()) return ReportFailure(owner, kMsgCreateFileWrite, op, {Arg(path), Arg(SystemErrorNumber())});
  if (!WriteFileTimes(file.fd(), lastAccess, lastWrite)) {
    return ReportFailure(owner, kMsgSetFileTime, op, {Arg(SystemErrorNumber())});
  }
  LastErrorCode = 0;
  return 1;
}

int CreateSubDirs(UiSink* owner, const std::string& path) {
  LastErrorCode = 0;
  if (path.empty()) return 1;
  // Outermost first; a folder that exists already or cannot be made is judged by the final check.
  int why = 0;  // why the last folder that could not be made was refused
  // The search starts at 1 so that a leading '/' gives no empty name. For "/a/b/c.txt" it makes
  // "/a" and then "/a/b"; the last component is never created.
  for (size_t i = path.find('/', 1); i != std::string::npos; i = path.find('/', i + 1)) {
    if (::mkdir(path.substr(0, i).c_str(), 0777) != 0 && errno != EEXIST) why = errno;
  }
  const size_t last = path.rfind('/');
  if (last == std::string::npos) return 1;
  const std::string folder = last == 0 ? "/" : path.substr(0, last);
  struct stat st {};
  const bool exists = ::stat(folder.c_str(), &st) == 0;
  // Only this check decides: a mkdir refused on the way does not matter if the folder is there.
  if (exists && S_ISDIR(st.st_mode)) return 1;
  // With no refusal recorded, something other than a folder holds the name (mkdir said EEXIST), or
  // errno still comes from the stat above.
  if (why == 0) why = exists ? ENOTDIR : errno;
  ShowFailure(owner, kMsgCreateFolder, "CreateSubDirs()", {Arg(folder)});
  // Set last because showing the message may change errno.
  errno = why;
  return 0;
}

int FileExists(const std::string& path) {
  File file = OpenForQuery(path);
  if (!file.IsOpen()) return 0;
  struct stat st {};
  // Devices and pipes count as files here; a file that may not be read gives 0.
  return ::fstat(file.fd(), &st) == 0 && !S_ISDIR(st.st_mode) ? 1 : 0;
}

void GetFileSizeQuiet(const std::string& path, uint64_t* size, FileTime* lastWrite) {
  *size = 0;
  *lastWrite = 0;
  File file = OpenForQuery(path);
  if (!file.IsOpen()) return;
  FileTimes times;
  auto n = file.Size();
  // Both values must be known before either output is set, so the caller never gets a size without
  // its time.
  if (!n || !ReadFileTimes(file.fd(), &times)) return;
  *size = *n;
  *lastWrite = times.lastWrite;
}

}  // namespace tessaro
