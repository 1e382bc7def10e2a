// The file loop of the file cipher passes.

#include "crypto/file_pass.h"

#include <cerrno>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/report.h"
#include "platform/secure_wipe.h"

namespace tessaro::file_pass {
namespace {

constexpr size_t kSmallestBuffer = 2048;

int Fail(const Setup& setup, int messageId, std::initializer_list<MessageArg> args) {
  return setup.logFailures ? ReportFailure(setup.owner, messageId, setup.caption, args)
                           : ShowFailure(setup.owner, messageId, setup.caption, args);
}

}  // namespace

int Run(const Setup& setup, CipherStream& stream, FilePassResult& result) {
  result = {};
  File input;
  if (!input.Open(setup.inputPath, File::Mode::Read)) {
    return Fail(setup, kMsgOpenRead, {Arg(setup.inputPath), Arg(long(input.error()))});
  }
  File output;
  if (!output.Open(setup.outputPath, File::Mode::Create)) {
    return Fail(setup, kMsgCreateFileWrite, {Arg(setup.outputPath), Arg(long(output.error()))});
  }
  if (!stream.ready()) return Fail(setup, kMsgAlloc, {Arg(kSmallestBuffer), Arg(long(ENOMEM))});
  SecretBuffer buffer(stream.bufferSize());
  if (buffer.empty()) return Fail(setup, kMsgAlloc, {Arg(kSmallestBuffer), Arg(long(ENOMEM))});

  size_t failedWrite = 0;
  const ByteOutput write = [&](const uint8_t* data, size_t size) {
    if (!output.Write(data, size)) {
      failedWrite = size;
      return false;
    }
    // Enciphered blocks count, the trailer byte (the only write that is no whole block) does not;
    // deciphered bytes all do.
    if (setup.options.progressBytes != nullptr && (stream.deciphers() || size % 8 == 0))
      *setup.options.progressBytes += size;
    return true;
  };
  bool ok = true;
  for (;;) {
    const ptrdiff_t got = input.Read(buffer.data(), buffer.size());
    if (got <= 0) break;  // the end, or a failed read, which ends the input
    if (AbortRequested) {
      LastErrorCode = kAbortedByUser;
      return 0;
    }
    if (!(ok = stream.Put(buffer.data(), size_t(got), write))) break;
  }
  if (ok) ok = stream.Finish(write);
  if (!ok) return Fail(setup, kMsgWrite, {Arg(failedWrite), Arg(long(output.error()))});
  result.crc32 = stream.crc32();
  result.plainLength = stream.plainLength();
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro::file_pass
