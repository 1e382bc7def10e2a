#pragma once
// The kind of file system that holds an open file, by the type number fstatfs reports: where its
// data lives (a local device, memory, a server) and whether writing over a file reuses its blocks.

#include <cstdint>
#include <string_view>

namespace tessaro {

enum class FileSystemKind {
  LocalDevice,    // a local disk that writes over data in place (ext4, XFS, ...); any type not listed
  CopyOnWrite,    // writes go to new blocks; the old ones stay until reused, and snapshots keep them
  LogStructured,  // writes are appended to a log; the old blocks stay until the cleaner reuses them
  Network,        // a server stores the data, and may keep snapshots of it
  InMemory,       // tmpfs, ramfs
  Fuse,           // a program serves it: local, remote or in memory alike
  ReadOnly,       // read-only media and the kernel's own file systems
};

struct FileSystemType {
  FileSystemKind kind = FileSystemKind::LocalDevice;
  std::string_view name;   // the type as mount names it ("btrfs", "nfs"); empty for a type not listed
  uint64_t blockSize = 0;  // f_bsize
};

// The type of the file system holding `fd`; false (errno set) when it cannot be asked.
bool FileSystemTypeOf(int fd, FileSystemType* type);

// Whether overwriting a file in place on this kind of file system leaves earlier copies of its data
// behind, out of the program's reach.
bool KeepsEarlierCopies(FileSystemKind kind);

}  // namespace tessaro
