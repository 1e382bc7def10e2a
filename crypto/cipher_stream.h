#pragma once
// The file cipher format as a stream: bytes handed in piece by piece, enciphered or deciphered
// through one work buffer, and handed on to the caller's output as whole buffers. The file passes
// (des(), bf()) run it between two files; the archive runs it between the other stages of an entry.
//
// The encrypted stream is the input in 8-byte blocks (the last one completed with zero bytes) followed
// by one trailer byte: the number of significant bytes in the last block (1 to 8), or 0 for an empty
// input. CBC chains across the whole stream. Deciphering holds the last whole block back until the
// stream ends and keeps only the bytes its trailer names: a trailer above 8 counts as 8, a missing one
// as 8, and a trailer of 0 after data keeps none of the last block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "crypto/file_cipher.h"
#include "platform/byte_output.h"
#include "platform/secure_wipe.h"

namespace tessaro {

class CipherStream {
 public:
  // Single DES, Triple DES or a legacy KSV32 cipher (always ECB), as des() runs them.
  static std::unique_ptr<CipherStream> ForDes(std::string_view keyHex, std::string_view ivHex, DesVariant variant,
                                              CipherMode mode, DesOrder order, CipherDirection direction,
                                              size_t bufferSize);
  // Blowfish with a 56-byte key, as bf() runs it.
  static std::unique_ptr<CipherStream> ForBlowfish(std::string_view keyHex, std::string_view ivHex, CipherMode mode,
                                                   CipherDirection direction, size_t bufferSize);

  virtual ~CipherStream() = default;
  CipherStream(const CipherStream&) = delete;
  CipherStream& operator=(const CipherStream&) = delete;

  // False when not even the smallest work buffer could be had; the stream is then unusable.
  bool ready() const { return dataSize_ > 0; }
  // The work buffer's data size: every output but the stream's last ones is this long.
  size_t bufferSize() const { return dataSize_; }
  bool deciphers() const { return decrypt_; }

  // Starts a new stream with the same key: the chaining value from `ivHex`, the counts at zero. Cheaper
  // than a new object, whose key schedule can cost more than a small file's data.
  void Restart(std::string_view ivHex);

  // Takes the next `size` bytes; false when `out` refused a buffer.
  bool Put(const uint8_t* data, size_t size, const ByteOutput& out);
  // Ends the stream: the last block and trailer when enciphering, the held-back block's kept bytes
  // when deciphering (each written on its own). False when `out` refused.
  bool Finish(const ByteOutput& out);

  // The CRC-32 (zlib's, started from 0) and length of the plaintext: the input when enciphering, the
  // output when deciphering.
  uint32_t crc32() const { return crc_; }
  uint64_t plainLength() const { return length_; }

 protected:
  CipherStream(CipherDirection direction, size_t preferredSize);
  // Enciphers or deciphers `blocks` 8-byte blocks in place, keeping the chaining value between calls.
  virtual void Process(uint8_t* data, size_t blocks) = 0;
  // The chaining value: the IV's bytes (zero without an IV text) until the first block.
  uint8_t* chain() { return chain_->data(); }

 private:
  bool EncryptBuffer(const ByteOutput& out, bool last);
  bool DecryptBuffer(const ByteOutput& out);
  bool Emit(const ByteOutput& out, const uint8_t* data, size_t size, bool plain);

  const bool decrypt_;
  SecretBuffer buffer_;  // deciphering: 8 bytes of held-back block, then the data area
  uint8_t* data_ = nullptr;
  size_t dataSize_ = 0;
  size_t have_ = 0;  // bytes waiting in the data area
  bool holding_ = false;
  uint32_t crc_;
  uint64_t length_ = 0;
  Wiped<std::array<uint8_t, 8>> chain_;
};

}  // namespace tessaro
