// The clock and file-time calls of platform/file_time.h on Win32, whose FILETIME is the engine's unit.
#include "extractor/win32/win32_text.h"
#include "platform/file_time.h"

namespace tessaro {
namespace {

// The high half is widened before the shift, since shifting a 32-bit DWORD by 32 is undefined.
// High 1 and low 2 give 0x100000002.
FileTime FromFiletime(const FILETIME& ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME ToFiletime(FileTime t) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(t);
  ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
  return ft;
}

bool TimesOfHandle(HANDLE h, FileTimes* out) {
  FILETIME c, a, w;
  if (!GetFileTime(h, &c, &a, &w)) return FailWithLastError();
  out->creation = FromFiletime(c);
  out->lastAccess = FromFiletime(a);
  out->lastWrite = FromFiletime(w);
  return true;
}

}  // namespace

FileTime FileTimeNow() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return FromFiletime(ft);
}

bool ReadFileTimes(int fd, FileTimes* out) { return TimesOfHandle(HandleOf(fd), out); }

bool ReadFileTimes(const std::string& path, FileTimes* out) {
  // Asking for attributes alone, with all sharing granted, lets the times be read while others
  // hold the file open for writing or deletion. Backup semantics is what lets CreateFileW open a
  // folder.
  const HANDLE h = CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FailWithLastError();
  const bool ok = TimesOfHandle(h, out);
  // A failure is already in errno by now, so closing the handle cannot hide it.
  CloseHandle(h);
  return ok;
}

bool WriteFileTimes(int fd, FileTime lastAccess, FileTime lastWrite) {
  const FILETIME a = ToFiletime(lastAccess), w = ToFiletime(lastWrite);
  // The null leaves the creation time as it is.
  if (!SetFileTime(HandleOf(fd), nullptr, &a, &w)) return FailWithLastError();
  return true;
}

}  // namespace tessaro
