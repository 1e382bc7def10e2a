/*
 * Asks statvfs for the free blocks of a folder's file system, after making sure that the path is a
 * directory.
 */
#include "platform/free_space.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace tessaro {

uint64_t FreeSpaceOfFolder(const std::string& folder) {
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  struct statvfs vfs {};
  if (::statvfs(folder.c_str(), &vfs) != 0) return 0;
  // f_bavail counts units of f_frsize; the cast makes the product 64 bits wide.
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace tessaro
