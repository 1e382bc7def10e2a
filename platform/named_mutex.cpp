#include "platform/named_mutex.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>

#include "platform/user_folders.h"

namespace tessaro {

std::string NamedMutex::LockFilePath(const std::string& name, const std::string& folder) {
  std::string file = name;
  std::replace(file.begin(), file.end(), '/', '-');
  return folder + "/" + file + ".lock";
}

bool NamedMutex::Create(const std::string& name, const std::string& folder) {
  Release();
  // Opening for reading and writing without truncation: another holder's file stays as it is.
  if (file_.Open(LockFilePath(name, folder), File::Mode::ReadWrite)) return true;
  if (file_.error() != ENOENT) return false;
  if (file_.Open(LockFilePath(name, folder), File::Mode::CreateNew, 0600)) return true;
  // Another process created it in between.
  return errno == EEXIST && file_.Open(LockFilePath(name, folder), File::Mode::ReadWrite);
}

bool NamedMutex::Acquire() {
  if (!file_.IsOpen()) {
    errno = EBADF;
    return false;
  }
  // Each open file description is its own lock owner, so two objects of one process exclude each
  // other as two processes do.
  while (::flock(file_.fd(), LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  held_ = true;
  return true;
}

void NamedMutex::Release() {
  if (held_ && file_.IsOpen()) ::flock(file_.fd(), LOCK_UN);
  held_ = false;
}

std::string NamedMutexFolder(const std::string& fallbackFolder) {
  if (auto runtime = RuntimeFolder()) return *runtime;
  return fallbackFolder;
}

}  // namespace tessaro
