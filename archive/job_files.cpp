/*
 * Knows files by identity rather than by path, and holds one output lock at a time.
 */
#include "archive/job_files.h"

#include "archive/output_lock.h"

namespace tessaro {
namespace {

// A path whose identity cannot be had counts as not in the set.
bool Holds(const std::set<FileIdentity>& set, const std::string& path, bool followLink) {
  const auto id = IdentityOf(path, followLink);
  return id && set.count(*id) != 0;
}

}  // namespace

void JobFiles::AddInput(const std::string& path) {
  if (const auto id = IdentityOf(path, true)) inputs_.insert(*id);
}

void JobFiles::AddOutput(const std::string& path) {
  if (const auto id = IdentityOf(path, false)) outputs_.insert(*id);
}

bool JobFiles::IsInput(const std::string& path, bool followLink) const { return Holds(inputs_, path, followLink); }

bool JobFiles::IsOutput(const std::string& path, bool followLink) const { return Holds(outputs_, path, followLink); }

bool JobFiles::LockOutput(const std::string& path) {
  const std::string lockPath = OutputLockPath(path);
  if (lock_ && lockPath == lockPath_) return true;
  // Taken in a local object first, so a failure leaves the held lock and its path untouched; the
  // old lock goes once no copy of the job shares it.
  auto lock = std::make_shared<OutputLock>();
  if (!lock->Acquire(path)) return false;
  lockPath_ = lockPath;
  lock_ = std::move(lock);
  return true;
}

}  // namespace tessaro
