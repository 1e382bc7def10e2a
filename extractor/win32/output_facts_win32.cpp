// Facts about outputs (archive/output_file.h), the flush of a batch (platform/pending_flush.h) and the
// log (log/log_file.h) and output locks (archive/output_lock.h) in the extractor.
#include <cerrno>

#include "archive/output_file.h"
#include "archive/output_lock.h"
#include "extractor/win32/win32_text.h"
#include "log/log_file.h"
#include "platform/pending_flush.h"

namespace tessaro {

// Windows files carry no permission bits.
mode_t NewFileMode() { return 0666; }

bool OutputExists(const std::string& path) {
  if (GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD why = GetLastError();
  return why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND;
}

// The flush exists for callers that delete the archive once it is restored; the extractor never does,
// and every replaced file is flushed before it takes its name.
PendingFlush::~PendingFlush() = default;
void PendingFlush::Add(const std::string& /*outputPath*/) {}
int PendingFlush::FlushAll(UiSink* /*window*/, const char* /*operation*/) { return 1; }

// The extractor writes no log.
int AddMsgToLog(UiSink* /*owner*/, LogWorkFile* /*log*/, std::string_view /*text*/) { return 1; }

// The extractor writes no archive: no output of a job to lock.
std::string OutputLockPath(const std::string& outputPath) { return outputPath; }
bool OutputLock::Acquire(const std::string& /*outputPath*/) {
  errno = ENOSYS;
  return false;
}
void OutputLock::Release() {}

}  // namespace tessaro
