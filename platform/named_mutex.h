#pragma once
// A mutex shared by every process of the user, found by its name: an exclusive flock on a lock file
// named after it. The lock ends with its holder, so a holder that dies never leaves it taken.

#include <string>

#include "platform/file.h"

namespace tessaro {

class NamedMutex {
 public:
  NamedMutex() = default;
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  ~NamedMutex() { Release(); }

  // Creates or opens the lock file of `name` in `folder` (mode 0600; each "/" of the name becomes
  // "-"). False with errno set on failure.
  bool Create(const std::string& name, const std::string& folder);
  // Waits without time limit until this object holds the mutex. False with errno set on failure.
  bool Acquire();
  void Release();
  bool held() const { return held_; }

  // The lock file's name for `name` in `folder`.
  static std::string LockFilePath(const std::string& name, const std::string& folder);

 private:
  File file_;
  bool held_ = false;
};

// Where named mutexes live: $XDG_RUNTIME_DIR when set, else `fallbackFolder`.
std::string NamedMutexFolder(const std::string& fallbackFolder);

}  // namespace tessaro
