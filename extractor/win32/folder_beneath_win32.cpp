// platform/folder_beneath.h on Win32. Each folder of the walk is examined before it is entered: a
// reparse point (a symbolic link or junction) stops the walk, and every folder is held open without
// delete sharing, so that it cannot be swapped for a link while the entry is written into it.
#include <cerrno>

#include "extractor/win32/win32_text.h"
#include "platform/file_utils.h"
#include "platform/folder_beneath.h"

namespace tessaro {
namespace {

BeneathFolder Stopped(BeneathFolder::Status status, std::string reached, int error) {
  BeneathFolder r;
  r.status = status;
  r.reached = std::move(reached);
  r.error = error;
  return r;
}

// A folder held open (not followed when it is a reparse point itself).
File OpenFolder(const std::string& path) {
  return File(OpenAsDescriptor(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
}

}  // namespace

BeneathFolder OpenFolderBeneath(const std::string& base, std::string_view relative, bool create) {
  BeneathFolder r;
  const std::string start = base.empty() ? "." : base;
  r.reached = base;
  DWORD attributes = GetFileAttributesW(Widen(start).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES && create && CreateSubDirs(nullptr, start + "/"))
    attributes = GetFileAttributesW(Widen(start).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    FailWithLastError();
    return Stopped(errno == ENOENT && !create ? BeneathFolder::Status::Missing : BeneathFolder::Status::Failed, base,
                   errno);
  }
  // The base was named by the user: a link there is followed.
  r.folder = File(OpenAsDescriptor(start, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  if (!r.folder.IsOpen() || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return Stopped(BeneathFolder::Status::Failed, base, r.folder.IsOpen() ? ENOTDIR : errno);

  size_t from = 0;
  while (from <= relative.size()) {
    size_t end = relative.find('/', from);
    if (end == std::string_view::npos) end = relative.size();
    const std::string part(relative.substr(from, end - from));
    from = end + 1;
    if (part.empty() || part == ".") continue;
    if (r.reached.empty() || (r.reached.back() != '/' && r.reached.back() != '\\')) r.reached += '/';
    r.reached += part;
    // A colon names a stream of a file or a drive here, a backslash another folder: no folder name.
    if (part.find_first_of(":\\") != std::string::npos || part == "..")
      return Stopped(BeneathFolder::Status::Failed, r.reached, EINVAL);
    const std::wstring wide = Widen(r.reached);
    attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      FailWithLastError();
      if (errno != ENOENT) return Stopped(BeneathFolder::Status::Failed, r.reached, errno);
      if (!create) return Stopped(BeneathFolder::Status::Missing, r.reached, ENOENT);
      // Made here, or by someone else meanwhile: either way it is examined again.
      if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        FailWithLastError();
        return Stopped(BeneathFolder::Status::Failed, r.reached, errno);
      }
      attributes = GetFileAttributesW(wide.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        FailWithLastError();
        return Stopped(BeneathFolder::Status::Failed, r.reached, errno);
      }
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Stopped(BeneathFolder::Status::Link, r.reached, ELOOP);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Stopped(BeneathFolder::Status::Failed, r.reached, ENOTDIR);
    File next = OpenFolder(r.reached);
    if (!next.IsOpen()) return Stopped(BeneathFolder::Status::Failed, r.reached, errno);
    r.folder = std::move(next);
  }
  r.status = BeneathFolder::Status::Opened;
  return r;
}

}  // namespace tessaro
