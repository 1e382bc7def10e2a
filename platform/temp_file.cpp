#include "platform/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkstemp creates the file with mode 0600 whatever the umask.
  int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return std::string(buf.data());
}

TempFilePath& TempFilePath::operator=(TempFilePath&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

bool TempFilePath::Remove() {
  if (path_.empty()) return true;
  const bool gone = ::unlink(path_.c_str()) == 0 || errno == ENOENT;
  path_.clear();
  return gone;
}

std::string TempFilePath::Keep() {
  std::string p = std::move(path_);
  path_.clear();
  return p;
}

}  // namespace tessaro
