/*
 * Builds new content in a uniquely named file in the destination's folder, then renames it over
 * the destination. ReplacementFile works by path and leaves the deletion to its TempFilePath;
 * FileInFolder works relative to an open folder descriptor and cleans up in Drop. In both, Open
 * comes first, the caller writes through file(), and Commit sets the mode, flushes if needed,
 * closes and renames, in that order. CopyFileOver runs this sequence around the block-wise copy
 * loop.
 */
#include "platform/file_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/random_bytes.h"

namespace tessaro {
namespace {

constexpr size_t kCopyBlock = 65536;

bool CopyOpenFile(File& from, File& to) {
  std::vector<char> buffer(kCopyBlock);
  for (;;) {
    const ptrdiff_t n = from.Read(buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) return true;
    if (!to.Write(buffer.data(), static_cast<size_t>(n))) return false;
  }
}

// The file a path finally names: a symbolic link's target, so that replacing keeps the link.
std::string ResolveLink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target(real);
  std::free(real);
  return target;
}

// The temporary file has to share the destination's folder because rename cannot cross file
// systems. "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file of mode 0600 under a unique name of this program's temporary pattern in `folder`.
File CreateUniqueAt(int folder, std::string* name) {
  constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::array<uint8_t, 6> random{};
    if (!FillRandomBytes(random)) return File();
    *name = "ksv";
    for (const uint8_t b : random) *name += kChars[b % kChars.size()];
    File f(::openat(folder, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Only a name that is already taken earns another try; any other error returns at once with
    // its errno.
    if (f.IsOpen() || errno != EEXIST) return f;
  }
  errno = EEXIST;
  return File();
}

}  // namespace

bool ReplacementFile::Open(const std::string& destination, mode_t newFileMode, bool keepOldMode,
                           LinkAtDestination links) {
  const bool replaceLink = links == LinkAtDestination::ReplaceLink;
  target_ = replaceLink ? destination : ResolveLink(destination);
  struct stat old {};
  replaces_ = (replaceLink ? ::lstat(target_.c_str(), &old) : ::stat(target_.c_str(), &old)) == 0;
  // A link's own mode bits say nothing about access, so a file that takes the place of a link gets
  // newFileMode.
  mode_ = replaces_ && keepOldMode && !S_ISLNK(old.st_mode) ? (old.st_mode & 07777) : newFileMode;
  std::optional<std::string> name = CreateUniqueFile(FolderOf(target_), "ksv98c");
  if (!name) return false;
  temp_ = TempFilePath(*name);
  // The mode stays 0600 while the content is being written; Commit sets the final one.
  if (!file_.Open(temp_.path(), File::Mode::Create, 0600)) return Fail();
  return true;
}

bool ReplacementFile::Fail() {
  // Removing the partial file must not change the errno that explains the failure.
  const int e = errno;
  file_.Close();
  temp_.Remove();
  errno = e;
  return false;
}

bool ReplacementFile::Commit(bool flushNewFile) {
  if (!file_.IsOpen()) return false;
  const bool flush = replaces_ || flushNewFile;
  // fchmod is not subject to the umask. The flush has to precede the rename, or a crash could
  // leave the destination naming a file whose data never reached the disk.
  if (::fchmod(file_.fd(), mode_) != 0 || (flush && !file_.Sync()) || !file_.Close()) return Fail();
  if (::rename(temp_.path().c_str(), target_.c_str()) != 0) return Fail();
  // The temporary name is gone after the rename, so its owner must no longer delete it.
  temp_.Keep();
  return true;
}

bool CopyFileContents(const std::string& source, File& to) {
  File from;
  if (!from.Open(source, File::Mode::Read)) return false;
  return CopyOpenFile(from, to);
}

FileInFolder::~FileInFolder() { Drop(); }

void FileInFolder::Drop() {
  if (temporary_.empty()) return;
  const int e = errno;
  // What it held may be plaintext: it does not stay in the free blocks.
  if (file_.IsOpen()) OverwriteWithZeros(file_.fd());
  file_.Close();
  ::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
  errno = e;
}

bool FileInFolder::Open(const File& folder, const std::string& name) {
  Drop();
  folder_ = folder.fd();
  name_ = name;
  file_ = CreateUniqueAt(folder_, &temporary_);
  if (!file_.IsOpen()) {
    temporary_.clear();
    return false;
  }
  return true;
}

bool FileInFolder::Commit(mode_t newFileMode, bool flushNewFile) {
  if (!file_.IsOpen()) return false;
  struct stat old {};
  // A link at the name is not a regular file, so it passes on no permissions and counts as nothing
  // replaced.
  const bool replaces = ::fstatat(folder_, name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  const mode_t mode = replaces ? (old.st_mode & 07777) : newFileMode;
  if (::fchmod(file_.fd(), mode) != 0 || ((replaces || flushNewFile) && !file_.Sync()) || !file_.Close() ||
      ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
    Drop();
    return false;
  }
  // An empty temporary_ makes the later Drop in the destructor do nothing.
  temporary_.clear();
  return true;
}

bool CopyFileOver(const std::string& source, const std::string& destination) {
  File from;
  // Opening the source first means that a missing one creates no temporary file.
  if (!from.Open(source, File::Mode::Read)) return false;
  ReplacementFile out;
  if (!out.Open(destination, 0600)) return false;
  if (!CopyOpenFile(from, out.file())) return false;
  return out.Commit();
}

}  // namespace tessaro
