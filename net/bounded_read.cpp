/*
 * Reads the front of a file in one read into a buffer of the allowed size and hands back just the
 * bytes that arrived.
 */
#include "net/bounded_read.h"

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/report.h"

namespace tessaro {

int ReadFileStart(UiSink* owner, std::string_view operation, const std::string& fileName, size_t maxBytes,
                  unsigned long reportedSize, std::string& text) {
  // Emptied first, so that a failure never leaves the caller an earlier text.
  text.clear();
  File in;
  if (!in.Open(fileName, File::Mode::Read))
    return ReportFailure(owner, kMsgOpenRead, operation, {Arg(fileName), Arg(SystemErrorNumber())});
  std::string buffer(maxBytes, '\0');
  const ptrdiff_t n = in.Read(buffer.data(), buffer.size());
  if (n < 0) return ReportFailure(owner, kMsgRead, operation, {Arg(reportedSize), Arg(SystemErrorNumber())});
  buffer.resize(static_cast<size_t>(n));
  text = std::move(buffer);
  return 1;
}

}  // namespace tessaro
