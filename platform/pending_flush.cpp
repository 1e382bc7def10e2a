/*
 * Keeps one open folder for each device number and calls syncfs on it, which flushes that whole
 * file system. Add registers folders as outputs are made, FlushAll flushes them and reports the
 * first failure, and the destructor flushes what is still registered.
 */
#include "platform/pending_flush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/report.h"

namespace tessaro {

PendingFlush::~PendingFlush() {
  for (auto& [device, folder] : folders_) ::syncfs(folder.fd());
}

void PendingFlush::Add(const std::string& outputPath) {
  const size_t slash = outputPath.find_last_of('/');
  // "/x" keeps its "/", and a bare name means the current folder.
  const std::string folder = slash == std::string::npos ? "." : outputPath.substr(0, slash == 0 ? 1 : slash);
  // Files come folder by folder: a folder just seen has its file system among the flushed ones.
  if (folder == lastFolder_) return;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return;
  lastFolder_ = folder;
  for (const auto& [device, open] : folders_) {
    if (device == st.st_dev) return;
  }
  File f(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (f.IsOpen()) folders_.emplace_back(st.st_dev, std::move(f));
}

int PendingFlush::FlushAll(UiSink* window, const char* operation) {
  for (auto& [device, folder] : folders_) {
    if (::syncfs(folder.fd()) != 0)
      return ReportFailure(window, kMsgWrite, operation, {Arg(0ul), Arg(SystemErrorNumber())});
  }
  // A failure returns earlier with the list intact, so the destructor tries again. lastFolder_ is
  // cleared too, or the next Add for that folder would return before registering its file system.
  folders_.clear();
  lastFolder_.clear();
  return 1;
}

}  // namespace tessaro
