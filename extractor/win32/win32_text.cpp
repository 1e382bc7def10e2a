/*
 * Opens files as C descriptors for the Win32 layer, converting text on the way in and errors on
 * the way out. In OpenAsDescriptor a path goes through Widen to CreateFileW, and a refusal through
 * FailWithLastError into errno. That translation reads the thread's last error, so it must run
 * before another Win32 call replaces it.
 */
#include "extractor/win32/win32_text.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

namespace tessaro {

std::wstring Widen(std::string_view utf8) {
  // A length of 0 is an error to MultiByteToWideChar, so empty text returns early.
  if (utf8.empty()) return {};
  // The first call measures, the second fills; with an explicit length no terminator is counted.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

bool FailWithLastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: errno = ENOENT; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EACCES; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_DIRECTORY: errno = ENOTDIR; break;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER: errno = EINVAL; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: errno = ENOMEM; break;
    // Errors not listed above all become EIO.
    default: errno = EIO; break;
  }
  return false;
}

int OpenAsDescriptor(const std::string& path, DWORD access, DWORD disposition, DWORD flags) {
  // Delete sharing is left out, so the file cannot be deleted or renamed while the descriptor is
  // open.
  const HANDLE h = CreateFileW(Widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    FailWithLastError();
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  if (fd < 0) {
    // No descriptor owns the handle yet, so it would leak if not closed here.
    CloseHandle(h);
    errno = EMFILE;
  }
  return fd;
}

}  // namespace tessaro
