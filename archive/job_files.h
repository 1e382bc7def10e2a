#pragma once
// The files one job reads and writes, known by identity (device and inode) rather than by name, so
// that no spelling of a path, link or second hard link hides them: a job never takes its own output
// as an input, never writes an output over one of its inputs, and never writes one file twice.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/file_identity.h"

namespace tessaro {

class OutputLock;

class JobFiles {
 public:
  // An input the job reads (an archive of a decryption, a source of an encryption); links followed.
  void AddInput(const std::string& path);
  // An output the job has written, as the name now stands (a final link is not followed).
  void AddOutput(const std::string& path);
  // Whether the file at `path` is an input of the job; `followLink` as for IdentityOf.
  bool IsInput(const std::string& path, bool followLink) const;
  // Whether the file at `path` is an output the job wrote; `followLink` as for IdentityOf.
  bool IsOutput(const std::string& path, bool followLink) const;
  // Takes the lock of the output `path` (archive/output_lock.h) and holds it until the job ends or
  // locks its next output, so that no other job writes the output while this one reads and writes it
  // and wipes the inputs that went into it (one output at a time: a run over many per-file outputs
  // keeps one lock file open, not one per output). True at once when the job holds it already; false
  // with errno set (EWOULDBLOCK: another job holds it), the lock held so far kept.
  bool LockOutput(const std::string& path);

 private:
  std::set<FileIdentity> inputs_;
  std::set<FileIdentity> outputs_;
  std::string lockPath_;              // the lock file of the output locked last
  std::shared_ptr<OutputLock> lock_;  // shared by copies of the job
};

}  // namespace tessaro
