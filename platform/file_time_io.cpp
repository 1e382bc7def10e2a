// Clock and file-time calls of the operating system; the conversions are in file_time.cpp.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/file_time.h"

namespace tessaro {

FileTime FileTimeNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return FileTimeFromTimespec(ts);
}

namespace {

// Serves both ReadFileTimes overloads; *out is written only after statx has succeeded.
bool StatxTimes(int dirfd, const char* path, int flags, FileTimes* out) {
  struct statx sx {};
  if (statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  auto conv = [](const statx_timestamp& t) { return FileTimeFromUnix(t.tv_sec, t.tv_nsec); };
  out->lastAccess = conv(sx.stx_atime);
  out->lastWrite = conv(sx.stx_mtime);
  // stx_mask reports which fields were really filled in; the birth time is missing on file systems
  // that do not record it.
  out->creation = (sx.stx_mask & STATX_BTIME) ? conv(sx.stx_btime) : conv(sx.stx_ctime);
  return true;
}

}  // namespace

bool ReadFileTimes(int fd, FileTimes* out) { return StatxTimes(fd, "", AT_EMPTY_PATH, out); }

// With no flags a final symbolic link is followed, and a relative path starts at the current
// folder.
bool ReadFileTimes(const std::string& path, FileTimes* out) { return StatxTimes(AT_FDCWD, path.c_str(), 0, out); }

bool WriteFileTimes(int fd, FileTime lastAccess, FileTime lastWrite) {
  // futimens expects the access time first and the modification time second.
  const timespec times[2] = {FileTimeToTimespec(lastAccess), FileTimeToTimespec(lastWrite)};
  return futimens(fd, times) == 0;
}

}  // namespace tessaro
