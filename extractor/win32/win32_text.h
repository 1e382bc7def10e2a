#pragma once
// The Win32 layer's conversions: UTF-8 paths and texts of the engine to the wide strings of the
// Unicode calls and back, and Win32 error numbers to the errno values the engine's messages show.

#include <io.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace tessaro {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// Sets errno from GetLastError() and returns false, for one-line failure returns.
bool FailWithLastError();

// The Win32 handle behind a file descriptor of the C library.
inline HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Opens `path` (UTF-8) with CreateFileW and makes the handle a file descriptor that owns it; -1 with
// errno set on failure.
int OpenAsDescriptor(const std::string& path, DWORD access, DWORD disposition, DWORD flags);

}  // namespace tessaro
