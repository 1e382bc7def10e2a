/*
 * Asks stat or lstat for the device and inode numbers, which together single out one file.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace tessaro {

std::optional<FileIdentity> IdentityOf(const std::string& path, bool followLink) {
  struct stat st {};
  const int rc = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (rc != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace tessaro
