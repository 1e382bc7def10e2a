#include "operations/overwrite_reach.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cstdint>
#include <vector>

namespace tessaro {
namespace {

// Extents asked for at a time; a file with more is walked in several calls.
constexpr uint32_t kExtentsPerCall = 64;

bool HasSharedExtents(int fd) {
  // FIEMAP's request: the header followed by room for the extents it fills in.
  std::vector<uint64_t> storage((sizeof(fiemap) + kExtentsPerCall * sizeof(fiemap_extent)) / sizeof(uint64_t));
  auto* map = reinterpret_cast<fiemap*>(storage.data());
  uint64_t start = 0;
  for (;;) {
    *map = fiemap{};
    map->fm_start = start;
    map->fm_length = FIEMAP_MAX_OFFSET - start;
    map->fm_extent_count = kExtentsPerCall;
    if (ioctl(fd, FS_IOC_FIEMAP, map) != 0) return false;
    const uint32_t mapped = map->fm_mapped_extents;
    if (mapped == 0) return false;
    for (uint32_t i = 0; i < mapped; ++i) {
      const fiemap_extent& extent = map->fm_extents[i];
      if (extent.fe_flags & FIEMAP_EXTENT_SHARED) return true;
      if (extent.fe_flags & FIEMAP_EXTENT_LAST) return false;
    }
    const fiemap_extent& last = map->fm_extents[mapped - 1];
    start = last.fe_logical + last.fe_length;
    if (last.fe_length == 0 || start >= FIEMAP_MAX_OFFSET) return false;
  }
}

}  // namespace

OverwriteReach FindOverwriteReach(int fd) {
  OverwriteReach reach;
  FileSystemTypeOf(fd, &reach.fileSystem);
  struct stat st {};
  if (fstat(fd, &st) == 0) reach.device = st.st_dev;
  // A server's extents say nothing about its disks.
  if (reach.fileSystem.kind != FileSystemKind::Network) reach.sharedExtents = HasSharedExtents(fd);
  return reach;
}

}  // namespace tessaro
