#pragma once
// Whether overwriting a file where it stands reaches the blocks that hold its earlier data. It does not
// on copy-on-write and log-structured file systems, on a server's file system, nor for blocks the file
// shares with another file or a snapshot (a reflink copy).

#include <sys/types.h>

#include <functional>

#include "platform/file_system_type.h"

namespace tessaro {

struct OverwriteReach {
  FileSystemType fileSystem;   // its kind and type name
  dev_t device = 0;            // tells file systems apart: each is named once per job
  bool sharedExtents = false;  // some of the file's blocks belong to another file or a snapshot too

  bool Reaches() const { return !sharedExtents && !KeepsEarlierCopies(fileSystem.kind); }
};

// The check of an open file; the wipe takes it as a parameter so that tests can stand in any kind.
using OverwriteReachCheck = std::function<OverwriteReach(int fd)>;

// The real check: the file system's type (fstatfs), its device (fstat) and the file's extents
// (FIEMAP). What cannot be asked counts as reached: a local disk without FIEMAP shares no blocks.
OverwriteReach FindOverwriteReach(int fd);

}  // namespace tessaro
