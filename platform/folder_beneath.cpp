/*
 * Walks from the base folder down the relative path one name at a time, holding a descriptor on
 * the folder reached so far. Each step opens the next name relative to that descriptor, so a
 * folder replaced higher up does not redirect the rest of the walk. A step that fails is tested
 * for a link first, then for a missing folder, and is repeated at most once after a mkdirat.
 */
#include "platform/folder_beneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_utils.h"

namespace tessaro {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

BeneathFolder Stopped(BeneathFolder::Status status, std::string reached, int error) {
  BeneathFolder r;
  r.status = status;
  r.reached = std::move(reached);
  r.error = error;
  return r;
}

bool IsLinkAt(int folder, const std::string& name) {
  struct stat st {};
  return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

BeneathFolder OpenFolderBeneath(const std::string& base, std::string_view relative, bool create) {
  BeneathFolder r;
  const std::string start = base.empty() ? "." : base;
  r.folder = File(::open(start.c_str(), kFolderFlags));
  if (!r.folder.IsOpen() && errno == ENOENT && create && CreateSubDirs(nullptr, start + "/")) {
    r.folder = File(::open(start.c_str(), kFolderFlags));
  }
  r.reached = base;
  if (!r.folder.IsOpen()) {
    return Stopped(errno == ENOENT && !create ? BeneathFolder::Status::Missing : BeneathFolder::Status::Failed, base,
                   errno);
  }
  size_t from = 0;
  // An empty relative path or a trailing '/' gives one empty part, which is skipped; "a" ends the
  // loop with from at 2.
  while (from <= relative.size()) {
    size_t end = relative.find('/', from);
    if (end == std::string_view::npos) end = relative.size();
    const std::string part(relative.substr(from, end - from));
    from = end + 1;
    if (part.empty() || part == ".") continue;
    if (r.reached.empty() || r.reached.back() != '/') r.reached += '/';
    r.reached += part;
    for (bool made = false;;) {
      File next(::openat(r.folder.fd(), part.c_str(), kFolderFlags | O_NOFOLLOW));
      if (next.IsOpen()) {
        r.folder = std::move(next);
        break;
      }
      // Saved at once, because the fstatat in IsLinkAt can overwrite errno.
      const int e = errno;
      // Asked before errno is judged: with O_DIRECTORY and O_NOFOLLOW together Linux can refuse a
      // link with ENOTDIR, the same error a plain file gives.
      if (IsLinkAt(r.folder.fd(), part)) return Stopped(BeneathFolder::Status::Link, r.reached, ELOOP);
      // Once made is set, a folder that is missing again ends the walk instead of looping.
      if (e != ENOENT || made) return Stopped(BeneathFolder::Status::Failed, r.reached, e);
      if (!create) return Stopped(BeneathFolder::Status::Missing, r.reached, e);
      // Made here, or by someone else meanwhile: either way it is opened (and checked) again.
      if (::mkdirat(r.folder.fd(), part.c_str(), 0777) != 0 && errno != EEXIST)
        return Stopped(BeneathFolder::Status::Failed, r.reached, errno);
      made = true;
    }
  }
  r.status = BeneathFolder::Status::Opened;
  return r;
}

}  // namespace tessaro
