// The stream loop of the file cipher passes.

#include "crypto/file_pass.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/report.h"
#include "platform/secure_wipe.h"

namespace tessaro::file_pass {
namespace {

constexpr size_t kSmallestBuffer = 2048;
constexpr uint8_t kFullBlock = 8;

int Fail(const Setup& setup, int messageId, std::initializer_list<MessageArg> args) {
  return setup.logFailures ? ReportFailure(setup.owner, messageId, setup.caption, args)
                           : ShowFailure(setup.owner, messageId, setup.caption, args);
}

int Aborted() {
  LastErrorCode = kAbortedByUser;
  return 0;
}

// The work buffer: the preferred size, halved while memory is short, down to 2,048 bytes; `extra`
// bytes more for the decrypting pass's held-back block.
SecretBuffer AllocateWorkBuffer(size_t preferred, size_t extra, size_t& dataSize) {
  // Every size stays a multiple of the block size, so that a partial last block can be completed.
  for (size_t size = std::max(preferred / 8 * 8, kSmallestBuffer); size >= kSmallestBuffer; size = size / 2 / 8 * 8) {
    SecretBuffer buffer(size + extra);
    if (!buffer.empty()) {
      dataSize = size;
      return buffer;
    }
  }
  dataSize = 0;
  return SecretBuffer();
}

void CountProgress(const Setup& setup, size_t bytes) {
  if (setup.options.progressBytes != nullptr) *setup.options.progressBytes += bytes;
}

uint32_t Crc(uint32_t crc, const uint8_t* data, size_t size) {
  // zlib takes at most 4 GiB at once; buffers are far smaller.
  return uint32_t(crc32(crc, data, uInt(size)));
}

int EncryptStream(const Setup& setup, BufferCipher cipher, File& input, File& output, uint8_t* buffer,
                  size_t bufferSize, FilePassResult& result) {
  uint32_t crc = Crc(0, nullptr, 0);
  uint64_t length = 0;
  uint8_t trailer = 0;
  for (;;) {
    const ptrdiff_t got = input.Read(buffer, bufferSize);
    if (got <= 0) break;  // the end, or a failed read, which ends the input
    if (AbortRequested) return Aborted();
    const size_t bytes = size_t(got);
    crc = Crc(crc, buffer, bytes);
    length += bytes;
    size_t blockBytes = bytes / 8 * 8;
    trailer = kFullBlock;
    if (bytes % 8 != 0) {
      // The last block is completed with zero bytes; the trailer says how many bytes count.
      trailer = uint8_t(bytes % 8);
      std::memset(buffer + bytes, 0, 8 - trailer);
      blockBytes += 8;
    }
    cipher.process(cipher.state, buffer, blockBytes / 8);
    if (!output.Write(buffer, blockBytes)) return Fail(setup, kMsgWrite, {Arg(blockBytes), Arg(long(output.error()))});
    CountProgress(setup, blockBytes);
    if (trailer != kFullBlock) break;  // a partial block can only be the last one
  }
  if (!output.Write(&trailer, 1)) return Fail(setup, kMsgWrite, {Arg(1u), Arg(long(output.error()))});
  result.crc32 = crc;
  result.plainLength = length;
  return 1;
}

// The last whole block is held back in front of the data area until the next read shows whether it is
// the last one of the stream; then only its first t bytes are written.
int DecryptStream(const Setup& setup, BufferCipher cipher, File& input, File& output, uint8_t* buffer,
                  size_t bufferSize, FilePassResult& result) {
  uint8_t* const held = buffer;
  uint8_t* const data = buffer + 8;
  bool holding = false;
  size_t carried = 0;  // bytes after the last whole block: at the end of the stream, the trailer
  uint32_t crc = Crc(0, nullptr, 0);
  uint64_t written = 0;
  for (;;) {
    const ptrdiff_t got = input.Read(data + carried, bufferSize - carried);
    if (got <= 0) break;
    if (AbortRequested) return Aborted();
    const size_t bytes = carried + size_t(got);
    const size_t blocks = bytes / 8;
    carried = bytes % 8;
    if (blocks == 0) continue;
    cipher.process(cipher.state, data, blocks);
    // Everything before the new held-back block, starting with the previously held one.
    uint8_t* const out = holding ? held : data;
    const size_t outBytes = (blocks - 1) * 8 + (holding ? 8 : 0);
    if (outBytes > 0) {
      if (!output.Write(out, outBytes)) return Fail(setup, kMsgWrite, {Arg(outBytes), Arg(long(output.error()))});
      crc = Crc(crc, out, outBytes);
      written += outBytes;
      CountProgress(setup, outBytes);
    }
    std::memcpy(held, data + (blocks - 1) * 8, 8);
    holding = true;
    std::memmove(data, data + blocks * 8, carried);
  }
  if (holding) {
    // A missing trailer or one above 8 keeps the whole block; a trailer of 0 keeps none of it.
    const size_t keep = carried == 0 ? kFullBlock : std::min<size_t>(data[0], kFullBlock);
    if (keep > 0) {
      if (!output.Write(held, keep)) return Fail(setup, kMsgWrite, {Arg(keep), Arg(long(output.error()))});
      crc = Crc(crc, held, keep);
      written += keep;
      CountProgress(setup, keep);
    }
  }
  result.crc32 = crc;
  result.plainLength = written;
  return 1;
}

}  // namespace

int Run(const Setup& setup, BufferCipher cipher, FilePassResult& result) {
  result = {};
  File input;
  if (!input.Open(setup.inputPath, File::Mode::Read)) {
    return Fail(setup, kMsgOpenRead, {Arg(setup.inputPath), Arg(long(input.error()))});
  }
  File output;
  if (!output.Open(setup.outputPath, File::Mode::Create)) {
    return Fail(setup, kMsgCreateFileWrite, {Arg(setup.outputPath), Arg(long(output.error()))});
  }
  const bool decrypt = setup.direction == CipherDirection::Decrypt;
  size_t bufferSize = 0;
  SecretBuffer buffer = AllocateWorkBuffer(setup.options.bufferSize, decrypt ? 8 : 0, bufferSize);
  if (buffer.empty()) return Fail(setup, kMsgAlloc, {Arg(kSmallestBuffer), Arg(long(ENOMEM))});

  const int ok = decrypt ? DecryptStream(setup, cipher, input, output, buffer.data(), bufferSize, result)
                         : EncryptStream(setup, cipher, input, output, buffer.data(), bufferSize, result);
  if (!ok) return 0;
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro::file_pass
