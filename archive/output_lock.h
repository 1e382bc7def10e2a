#pragma once
// An exclusive lock on a job's output, so that two jobs (two command lines, or the command line and
// the program) never write the same output at once and lose each other's entries.
//
// The output itself cannot carry the lock: it is replaced by a new file when the job commits, and it
// may not exist yet. The lock is an advisory `flock` on a file beside the output whose name is made
// from the output's name in the pattern of this program's temporary files ("ksv" and six letters or
// digits), so folder walks leave it out. The holder removes the file before it lets go; a file left
// by a killed job holds no lock and is taken over.

#include <string>

#include "platform/file.h"

namespace tessaro {

class OutputLock {
 public:
  OutputLock() = default;
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;
  ~OutputLock() { Release(); }

  // Takes the lock of `outputPath` without waiting. False with errno set: EWOULDBLOCK when another
  // job holds it, else why the lock file could not be made.
  bool Acquire(const std::string& outputPath);
  // Removes the lock file and lets go; nothing when no lock is held.
  void Release();
  bool held() const { return file_.IsOpen(); }

 private:
  std::string lockPath_;
  File file_;
};

// The name of the lock file of `outputPath` (a full path beside it).
std::string OutputLockPath(const std::string& outputPath);

}  // namespace tessaro
