// The file utilities of platform/file_utils.h that the extractor uses, on Win32.
#include <cerrno>

#include "extractor/win32/win32_text.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/file_time_text.h"
#include "platform/file_utils.h"
#include "platform/report.h"

namespace tessaro {

// Fills info after the last query has succeeded, so a failure leaves it untouched.
int GetFileSizeTime(UiSink* owner, const std::string& path, FileSizeTimeInfo* info) {
  constexpr std::string_view op = "GetFileSizeTime()";
  // Backup semantics lets a folder open too, so that it is reported below as EISDIR.
  File file(OpenAsDescriptor(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  if (!file.IsOpen()) return ShowFailure(owner, kMsgOpenRead, op, {Arg(path), Arg(SystemErrorNumber())});
  BY_HANDLE_FILE_INFORMATION about{};
  if (!GetFileInformationByHandle(HandleOf(file.fd()), &about)) {
    FailWithLastError();
    return ShowFailure(owner, kMsgFileSize, op, {Arg(SystemErrorNumber())});
  }
  if (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return ShowFailure(owner, kMsgOpenRead, op, {Arg(path), Arg(static_cast<long>(EISDIR))});
  LastErrorCode = 0;
  FileTimes times;
  if (!ReadFileTimes(file.fd(), &times)) return ShowFailure(owner, kMsgGetFileTime, op, {Arg(SystemErrorNumber())});
  info->sizeLow = about.nFileSizeLow;
  info->sizeHigh = about.nFileSizeHigh;
  // A nonzero high half means 4 GB or more: 5 GB is high 1, low 1073741824, and the low half alone
  // would read as 1 GB.
  info->sizeText = info->sizeHigh != 0 ? "> 4 GB" : std::to_string(info->sizeLow);
  info->creationTime = times.creation;
  info->lastAccessTime = times.lastAccess;
  info->lastWriteTime = times.lastWrite;
  info->timeValue = ComparableTimeValue(times.lastWrite);
  info->dateTimeText = DateTimeText(times.lastWrite);
  return 1;
}

// Makes the folders before the last separator. What follows it counts as a file name, so a folder
// path needs a trailing separator to be made whole.
int CreateSubDirs(UiSink* owner, const std::string& path) {
  LastErrorCode = 0;
  // Outermost first, past a drive ("C:\") or share ("\\server\share\") root; a folder that exists
  // already or cannot be made is judged by the final check.
  const size_t last = path.find_last_of("/\\");
  if (last == std::string::npos) return 1;
  size_t from = 1;
  // For C:\a\f.txt the search starts at 3, finds the separator at 4 and makes C:\a.
  if (path.size() > 2 && path[1] == ':') from = 3;
  // \\srv\share\a\f starts at 12, past the separators at 5 and 11, so the first folder made is
  // \\srv\share\a.
  if (path.rfind("\\\\", 0) == 0) from = path.find_first_of("/\\", path.find_first_of("/\\", 2) + 1) + 1;
  DWORD why = 0;
  for (size_t i = path.find_first_of("/\\", from); i != std::string::npos && i <= last;
       i = path.find_first_of("/\\", i + 1)) {
    if (!CreateDirectoryW(Widen(path.substr(0, i)).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      why = GetLastError();
  }
  const std::string folder = last == 0 ? path.substr(0, 1) : path.substr(0, last);
  const DWORD attributes = GetFileAttributesW(Widen(folder).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
  ShowFailure(owner, kMsgCreateFolder, "CreateSubDirs()", {Arg(folder)});
  // Set after the message, so that showing it cannot change the errno left for the caller. A file
  // standing at the folder's name leaves why at 0 and gives ENOTDIR.
  SetLastError(why != 0 ? why : (attributes != INVALID_FILE_ATTRIBUTES ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND));
  FailWithLastError();
  return 0;
}

}  // namespace tessaro
