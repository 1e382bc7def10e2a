#include "archive/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace tessaro {
namespace {

constexpr std::string_view kNameChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kAttempts = 16;

// FNV-1a: a fixed spread of the output's name over the six characters.
uint64_t NameHash(std::string_view name) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string OutputLockPath(const std::string& outputPath) {
  const size_t slash = outputPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : outputPath.substr(0, slash + 1);
  uint64_t h = NameHash(slash == std::string::npos ? outputPath : std::string_view(outputPath).substr(slash + 1));
  std::string name = "ksv";
  for (int i = 0; i < 6; ++i) {
    name += kNameChars[h % kNameChars.size()];
    h /= kNameChars.size();
  }
  return folder + name;
}

bool OutputLock::Acquire(const std::string& outputPath) {
  Release();
  const std::string lockPath = OutputLockPath(outputPath);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    File f(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (!f.IsOpen()) return false;
    if (::flock(f.fd(), LOCK_EX | LOCK_NB) != 0) return false;
    // The holder before us removes its file before it lets go: the lock counts only while the name
    // still stands for the file that was locked.
    struct stat locked {
    }, named{};
    if (::fstat(f.fd(), &locked) == 0 && ::lstat(lockPath.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino) {
      lockPath_ = lockPath;
      file_ = std::move(f);
      return true;
    }
  }
  errno = EWOULDBLOCK;
  return false;
}

void OutputLock::Release() {
  if (!file_.IsOpen()) return;
  ::unlink(lockPath_.c_str());
  file_.Close();
  lockPath_.clear();
}

}  // namespace tessaro
