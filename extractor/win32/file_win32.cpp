// platform/file.h on Win32: the descriptor owns a Win32 handle, and reads and writes go to the handle
// directly (no text-mode translation of the C library).
#include <io.h>

#include <cerrno>

#include "extractor/win32/win32_text.h"
#include "platform/file.h"

namespace tessaro {

File& File::operator=(File&& other) noexcept {
  // Without this test a self-assignment would close the descriptor it is meant to keep.
  if (this != &other) {
    Close();
    fd_ = other.Release();
    error_ = other.error_;
  }
  return *this;
}

File::~File() { Close(); }

// Keeps errno in error_, so errno must be set before the call; the false result lets callers
// return it directly.
bool File::Failed() {
  error_ = errno;
  return false;
}

bool File::FailAndClose() {
  // _close may change errno, so the cause of the failure is saved across it.
  const int err = errno;
  ::_close(fd_);
  fd_ = -1;
  errno = err;
  return Failed();
}

bool File::Open(const std::string& path, Mode mode, mode_t /*permissions*/) {
  Close();
  DWORD access = GENERIC_READ, disposition = OPEN_EXISTING, flags = FILE_ATTRIBUTE_NORMAL;
  switch (mode) {
    // Folders open for reading too, as on the other systems.
    case Mode::Read:
    case Mode::ReadKeepingAccessTime: flags |= FILE_FLAG_BACKUP_SEMANTICS; break;
    case Mode::ReadWrite: access |= GENERIC_WRITE; break;
    case Mode::Create:
      access = GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
    case Mode::CreateNew:
      // Read access stays on here, unlike in Create, and a file that exists already makes the open
      // fail with EEXIST.
      access |= GENERIC_WRITE;
      disposition = CREATE_NEW;
      break;
  }
  fd_ = OpenAsDescriptor(path, access, disposition, flags);
  if (fd_ < 0) return Failed();
  // Pipes and devices are no files to read: they block or never end.
  if (GetFileType(HandleOf(fd_)) != FILE_TYPE_DISK) {
    errno = EINVAL;
    return FailAndClose();
  }
  error_ = 0;
  return true;
}

// Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
// nothing.
int File::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// Loops until count bytes are in, so a shorter result means the end of the file. An error part way
// returns -1, though the file position has moved.
ptrdiff_t File::Read(void* buffer, size_t count) {
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    // ReadFile takes a 32-bit length: 4 GiB would be cut to 0, so it is asked for in four pieces
    // of 1 GiB.
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(HandleOf(fd_), p + done, ask, &got, nullptr)) {
      FailWithLastError();
      Failed();
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<ptrdiff_t>(done);
}

bool File::ReadExact(void* buffer, size_t count) {
  const ptrdiff_t n = Read(buffer, count);
  if (n < 0) return false;
  if (static_cast<size_t>(n) != count) {
    // A zero error tells the caller that the file ended early, as opposed to a read that failed.
    errno = 0;
    error_ = 0;
    return false;
  }
  return true;
}

bool File::Write(const void* buffer, size_t count) {
  const auto* p = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const DWORD give = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    DWORD put = 0;
    // FailWithLastError returns false, so the right side runs too and copies the new errno into
    // error_.
    if (!WriteFile(HandleOf(fd_), p + done, give, &put, nullptr)) return FailWithLastError() || Failed();
    // No progress without an error counts as a full disk; otherwise the loop would not end.
    if (put == 0) {
      errno = ENOSPC;
      return Failed();
    }
    done += put;
  }
  return true;
}

bool File::Seek(uint64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(HandleOf(fd_), to, nullptr, FILE_BEGIN)) return FailWithLastError() || Failed();
  return true;
}

std::optional<uint64_t> File::Tell() const {
  LARGE_INTEGER zero{}, at{};
  if (!SetFilePointerEx(HandleOf(fd_), zero, &at, FILE_CURRENT)) return std::nullopt;
  return static_cast<uint64_t>(at.QuadPart);
}

std::optional<uint64_t> File::Size() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(HandleOf(fd_), &size)) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

bool File::Truncate(uint64_t size) {
  // SetEndOfFile cuts or extends at the current position, so the position is moved to size and
  // then put back, even if it now lies past the end.
  const auto at = Tell();
  if (!at || !Seek(size)) return FailWithLastError() || Failed();
  if (!SetEndOfFile(HandleOf(fd_))) return FailWithLastError() || Failed();
  return Seek(*at);
}

bool File::Sync() {
  if (!FlushFileBuffers(HandleOf(fd_))) return FailWithLastError() || Failed();
  return true;
}

bool File::Close() {
  if (fd_ < 0) return true;
  const int rc = ::_close(fd_);
  // Cleared whatever _close returned, so the same descriptor number is not closed twice.
  fd_ = -1;
  if (rc != 0) return Failed();
  return true;
}

}  // namespace tessaro
