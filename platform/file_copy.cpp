#include "platform/file_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ReplacementFile::Open(const std::string& destination, mode_t newFileMode, bool keepOldMode) {
  target_ = ResolveLink(destination);
  struct stat old {};
  replaces_ = ::stat(target_.c_str(), &old) == 0;
  mode_ = replaces_ && keepOldMode ? (old.st_mode & 07777) : newFileMode;
  std::optional<std::string> name = CreateUniqueFile(FolderOf(target_), "ksv98c");
  if (!name) return false;
  temp_ = TempFilePath(*name);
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
  if (::fchmod(file_.fd(), mode_) != 0 || (flush && !file_.Sync()) || !file_.Close()) return Fail();
  if (::rename(temp_.path().c_str(), target_.c_str()) != 0) return Fail();
  temp_.Keep();
  return true;
}

bool CopyFileContents(const std::string& source, File& to) {
  File from;
  if (!from.Open(source, File::Mode::Read)) return false;
  return CopyOpenFile(from, to);
}

bool MoveFileOver(const std::string& finished, const std::string& destination, mode_t newFileMode, bool flushNewFile) {
  const std::string target = ResolveLink(destination);
  struct stat old {};
  const bool replaces = ::stat(target.c_str(), &old) == 0;
  File file;
  if (!file.Open(finished, File::Mode::ReadWrite)) return false;
  if ((replaces || flushNewFile) && !file.Sync()) return false;
  // The permissions change once the file has its final name: the finished file may be private
  // (plaintext) for as long as it lies elsewhere.
  if (::rename(finished.c_str(), target.c_str()) == 0) {
    return ::fchmod(file.fd(), replaces ? (old.st_mode & 07777) : newFileMode) == 0;
  }
  if (errno != EXDEV || !file.Seek(0)) return false;
  ReplacementFile out;
  if (!out.Open(target, newFileMode) || !CopyOpenFile(file, out.file())) return false;
  return out.Commit(flushNewFile);
}

bool CopyFileOver(const std::string& source, const std::string& destination) {
  File from;
  if (!from.Open(source, File::Mode::Read)) return false;
  ReplacementFile out;
  if (!out.Open(destination, 0600)) return false;
  if (!CopyOpenFile(from, out.file())) return false;
  return out.Commit();
}

}  // namespace tessaro
