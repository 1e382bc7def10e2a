#include "archive/cipher_stage.h"

#include <algorithm>

#include "resources/messages.h"

namespace tessaro {
namespace {

// The streams work through 256 KiB at a time: a sixteenth of the calls of the 16 KiB default, which
// costs measurable time on large files. They still fall back by halves when memory is short.
constexpr size_t kLargestBuffer = 256 * 1024;
// A stream of a small entry needs no more than the entry (and the trailer's block); 64 KiB at least, so
// that the streams of a job's small files fit each other's buffers.
constexpr size_t kSmallestBuffer = 64 * 1024;

size_t BufferFor(uint64_t streamSize) {
  return static_cast<size_t>(std::clamp<uint64_t>(streamSize + 16, kSmallestBuffer, kLargestBuffer));
}

// Encryption type codes of entry headers.
enum : uint8_t {
  kTypeDes = 1,
  kTypeTripleDes = 2,
  kTypeBlowfish = 3,
  kTypeLegacyDes1 = 4,
  kTypeLegacyDes2 = 5,
  kTypeLegacyDes3 = 6
};

// The cipher's name in the progress lines: "DES I ECB", "DES III CBC EEE", "KSV32 DES II ECB" ...
std::string CipherName(const ArchiveEntryHeader& h) {
  const char* mode = h.cipherMode == 1 ? "CBC" : "ECB";
  switch (h.encryptionType) {
    case kTypeDes: return std::string("DES I ") + mode;
    case kTypeTripleDes: return std::string("DES III ") + mode + (h.cipherOrder == 1 ? " EEE" : " EDE");
    case kTypeBlowfish: return std::string("BlowFish ") + mode;
    case kTypeLegacyDes1: return "KSV32 DES I ECB";
    case kTypeLegacyDes2: return "KSV32 DES II ECB";
    case kTypeLegacyDes3: return "KSV32 DES III ECB";
    default: return {};
  }
}

}  // namespace

bool HasCipherPass(CipherDirection direction, const ArchiveEntryHeader& header) {
  switch (header.encryptionType) {
    case kTypeDes:
    case kTypeBlowfish: return header.cipherMode <= 1;
    case kTypeTripleDes: return header.cipherMode <= 1 && header.cipherOrder <= 1;
    case kTypeLegacyDes1:
    case kTypeLegacyDes2:
    case kTypeLegacyDes3: return direction == CipherDirection::Decrypt;
    default: return false;
  }
}

std::string CipherStageLine(CipherDirection direction, const ArchiveEntryHeader& header, std::string_view fileName) {
  const char* format = direction == CipherDirection::Encrypt ? "Encrypting %s using " : "Decrypting %s using ";
  return FormatText(format, {Arg(fileName)}) + CipherName(header);
}

std::unique_ptr<CipherStream> MakeCipherStream(CipherDirection direction, const ArchiveEntryHeader& header,
                                               const std::string& keyHex, const std::string& ivHex,
                                               uint64_t streamSize) {
  const size_t bufferSize = BufferFor(streamSize);
  const CipherMode mode = header.cipherMode == 1 ? CipherMode::Cbc : CipherMode::Ecb;
  const DesOrder order = header.cipherOrder == 1 ? DesOrder::Eee : DesOrder::Ede;
  switch (header.encryptionType) {
    case kTypeBlowfish: return CipherStream::ForBlowfish(keyHex, ivHex, mode, direction, bufferSize);
    case kTypeDes:
    case kTypeTripleDes:
      return CipherStream::ForDes(keyHex, ivHex, static_cast<DesVariant>(header.encryptionType), mode, order, direction,
                                  bufferSize);
    case kTypeLegacyDes1:
    case kTypeLegacyDes2:
    case kTypeLegacyDes3:
      return CipherStream::ForDes(keyHex, {}, static_cast<DesVariant>(header.encryptionType), CipherMode::Ecb, order,
                                  direction, bufferSize);
    default: return nullptr;
  }
}

CipherStream* CipherStreams::For(CipherDirection direction, const ArchiveEntryHeader& header, const std::string& keyHex,
                                 const std::string& ivHex, uint64_t streamSize) {
  const bool legacy = header.encryptionType >= kTypeLegacyDes1;
  if (stream_ && stream_->ready() && direction_ == direction && type_ == header.encryptionType &&
      mode_ == header.cipherMode && order_ == header.cipherOrder && stream_->bufferSize() >= BufferFor(streamSize)) {
    stream_->Restart(legacy ? std::string() : ivHex);
    return stream_.get();
  }
  stream_ = MakeCipherStream(direction, header, keyHex, ivHex, streamSize);
  direction_ = direction;
  type_ = header.encryptionType;
  mode_ = header.cipherMode;
  order_ = header.cipherOrder;
  return stream_.get();
}

}  // namespace tessaro
