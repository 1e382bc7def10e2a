// The compressing half of the compression stage: a whole file into one gzip member.
#include "archive/compression.h"
#include "archive/file_deflater.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/report.h"

namespace tessaro {
namespace {

constexpr mode_t kPrivateFileMode = 0600;

}  // namespace

int DeflateFile(UiSink* owner, File& input, const ByteOutput& out, StageCounts* counts) {
  FileDeflater deflater;
  return deflater.Deflate(owner, input, out, counts);
}

int zip(UiSink* owner, const std::string& input, const std::string& output, StageCounts* counts) {
  File in;
  // The input is opened first, so one that cannot be opened leaves an existing output untouched
  // instead of truncated.
  if (!in.Open(input, File::Mode::Read)) return ShowFailure(owner, kMsgFopen, "zip()", {Arg(input)});
  File out;
  if (!out.Open(output, File::Mode::Create, kPrivateFileMode))
    return ShowFailure(owner, kMsgGzopen, "zip()", {Arg(output)});
  // DeflateFile leaves a refused write for the output to report, so this lambda shows the message
  // itself before it returns the refusal.
  const ByteOutput toFile = [&](const uint8_t* data, size_t size) {
    return out.Write(data, size) ||
           ShowFailure(owner, kMsgGzwrite, "zip()", {Arg(static_cast<unsigned long>(size))}) != 0;
  };
  if (!DeflateFile(owner, in, toFile, counts)) return 0;
  // Closing can still bring up a write error, so success is returned only once it has worked.
  if (!out.Close()) return ShowFailure(owner, kMsgGzclose, "zip()");
  return 1;
}

}  // namespace tessaro
