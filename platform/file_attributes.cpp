/*
 * Translates a file's permission bits, name and type into archive attribute bits, and the
 * read-only bit back into permissions; both directions follow symbolic links through stat.
 */
#include "platform/file_attributes.h"

#include <sys/stat.h>

#include <cerrno>

namespace tessaro {

uint32_t GetFileAttributesOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return kInvalidAttributes;
  uint32_t attrs = 0;
  if (!(st.st_mode & S_IWUSR)) attrs |= kAttrReadOnly;
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The names "." and "..", and the empty name left by a trailing slash, do not count as hidden.
  if (name.size() > 1 && name[0] == '.' && name != "..") attrs |= kAttrHidden;
  if (S_ISDIR(st.st_mode)) attrs |= kAttrDirectory;
  if (attrs == 0) attrs = kAttrNormal;
  return attrs;
}

bool SetFileAttributesOf(const std::string& path, uint32_t attributes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  if (attributes & kAttrReadOnly) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  // An unchanged mode skips chmod, which can be refused to a caller who does not own the file.
  if (mode == (st.st_mode & 07777)) return true;
  return ::chmod(path.c_str(), mode) == 0;
}

}  // namespace tessaro
