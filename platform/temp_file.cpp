/*
 * Picks the temporary folder, creates empty files under unique names, and deletes them through
 * TempFilePath, which owns a file by its name. Deletion runs from the destructor, from move
 * assignment or by a direct call, and zeroes a file marked as plaintext first. An empty path_
 * means nothing is owned, which makes a repeated Remove harmless.
 */
#include "platform/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tessaro {

std::optional<std::string> SystemTempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string folder = (env && *env) ? env : "/tmp";
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return std::nullopt;
  }
  return folder;
}

std::optional<std::string> CreateUniqueFile(const std::string& folder, const std::string& prefix) {
  std::string pattern = folder;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += prefix.substr(0, 3);
  pattern += "XXXXXX";
  // mkostemp replaces the six X characters in place, so it needs a writable, NUL-terminated copy
  // of the pattern.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkstemp creates the file with mode 0600 whatever the umask.
  int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return std::string(buf.data());
}

void OverwriteWithZeros(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  static const std::vector<char> zeros(65536, '\0');
  for (off_t at = 0; at < st.st_size;) {
    // A 150000-byte file takes writes of 65536, 65536 and 18928 bytes; after a short write the
    // loop resumes where that write stopped.
    const size_t n = static_cast<size_t>(std::min<off_t>(st.st_size - at, static_cast<off_t>(zeros.size())));
    const ssize_t written = ::pwrite(fd, zeros.data(), n, at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    at += written;
  }
  ::fdatasync(fd);
}

namespace {

void OverwriteWithZeros(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  tessaro::OverwriteWithZeros(fd);
  ::close(fd);
}

}  // namespace

TempFilePath& TempFilePath::operator=(TempFilePath&& other) noexcept {
  if (this != &other) {
    // The file owned so far goes first, since its name is about to be replaced and nothing would
    // delete it later.
    Remove();
    path_ = std::move(other.path_);
    plaintext_ = other.plaintext_;
    other.path_.clear();
  }
  return *this;
}

bool TempFilePath::Remove() {
  if (path_.empty()) return true;
  const int saved = errno;
  if (plaintext_) OverwriteWithZeros(path_);
  errno = saved;
  // A file that has already disappeared counts as gone.
  const bool gone = ::unlink(path_.c_str()) == 0 || errno == ENOENT;
  path_.clear();
  return gone;
}

std::string TempFilePath::Keep() {
  std::string p = std::move(path_);
  // A moved-from string has unspecified contents; emptied, it keeps the destructor from deleting
  // the file.
  path_.clear();
  return p;
}

}  // namespace tessaro
