/*
 * Wraps a POSIX descriptor whose owner closes it on destruction, reopening or move assignment.
 * Failing calls go through Failed, which copies errno into error_ at once, before another call can
 * change it. Read and Write loop over partial transfers, so callers see a full count, the end of
 * the file or an error. ReadWholeFile builds on these with a size limit.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tessaro {

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    // Release empties the source, so the descriptor has one owner and is closed once.
    fd_ = other.Release();
    error_ = other.error_;
  }
  return *this;
}

File::~File() { Close(); }

// Returns false so that a failing call can record errno and report failure in one statement.
bool File::Failed() {
  error_ = errno;
  return false;
}

bool File::Open(const std::string& path, Mode mode, mode_t permissions) {
  Close();
  int flags = O_CLOEXEC;
  switch (mode) {
    // Without blocking: opening a pipe that nobody writes to would wait for ever.
    case Mode::Read: flags |= O_RDONLY | O_NONBLOCK; break;
    case Mode::ReadKeepingAccessTime: flags |= O_RDONLY | O_NONBLOCK | O_NOATIME; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    // With O_EXCL the existence test and the creation are one step, and a symbolic link at the
    // name also counts as existing.
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  fd_ = ::open(path.c_str(), flags, permissions);
  if (fd_ < 0) return Failed();
  if (mode == Mode::Read || mode == Mode::ReadKeepingAccessTime) {
    // Pipes, sockets and devices are no files to read: they block or never end.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return FailAndClose();
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      // fstat succeeded, so errno holds no reason for this refusal until it is set here.
      errno = EINVAL;
      return FailAndClose();
    }
    // Of the flags it was opened with, only O_NOATIME is one F_SETFL keeps.
    ::fcntl(fd_, F_SETFL, flags & O_NOATIME);
  }
  error_ = 0;
  return true;
}

bool File::FailAndClose() {
  // close may overwrite errno, so the original reason is kept across it.
  const int err = errno;
  ::close(fd_);
  fd_ = -1;
  errno = err;
  return Failed();
}

std::string_view FileKindName(mode_t mode) {
  if (S_ISREG(mode)) return "file";
  if (S_ISDIR(mode)) return "folder";
  if (S_ISLNK(mode)) return "symbolic link";
  if (S_ISFIFO(mode)) return "named pipe";
  if (S_ISSOCK(mode)) return "socket";
  if (S_ISCHR(mode)) return "character device";
  if (S_ISBLK(mode)) return "block device";
  return "special file";
}

int File::Release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

ptrdiff_t File::Read(void* buffer, size_t count) {
  auto* p = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd_, p + done, count - done);
    if (n < 0) {
      // A signal arrived before any data was transferred; the same read is simply repeated.
      if (errno == EINTR) continue;
      Failed();
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ptrdiff_t>(done);
}

bool File::ReadExact(void* buffer, size_t count) {
  ptrdiff_t n = Read(buffer, count);
  if (n < 0) return false;
  if (static_cast<size_t>(n) != count) {
    // Zero tells a file that ended early from a read error, which leaves its own number here.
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
    ssize_t n = ::write(fd_, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed();
    }
    if (n == 0) {
      // A write that takes nothing sets no errno and would repeat for ever, so it is reported as a
      // full disk.
      errno = ENOSPC;
      return Failed();
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool File::Seek(uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return Failed();
  return true;
}

std::optional<uint64_t> File::Tell() const {
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) return std::nullopt;
  return static_cast<uint64_t>(pos);
}

std::optional<uint64_t> File::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool File::Truncate(uint64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return Failed();
  return true;
}

bool File::Sync() {
  if (::fsync(fd_) != 0) return Failed();
  return true;
}

bool File::Close() {
  if (fd_ < 0) return true;
  int rc = ::close(fd_);
  // Forgotten whatever close returned: on Linux the number is already free after EINTR, and a
  // second close could hit a descriptor opened elsewhere since.
  fd_ = -1;
  if (rc != 0 && errno != EINTR) return Failed();
  return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path, uint64_t maxSize) {
  File f;
  if (!f.Open(path, File::Mode::Read)) return std::nullopt;
  std::string data;
  char buf[65536];
  for (;;) {
    ptrdiff_t n = f.Read(buf, sizeof buf);
    // A folder passes Open, but reading it fails, so it ends here.
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    // Checked before appending, so the result never exceeds the limit: with maxSize 10, a file of
    // 10 bytes is returned and one of 11 fails.
    if (data.size() + static_cast<size_t>(n) > maxSize) {
      errno = EFBIG;
      return std::nullopt;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
}

}  // namespace tessaro
