// The cipher stream: the key and IV from their hexadecimal text, the cipher for the variant, mode and
// direction, and the buffer loop. Key bytes, schedules and the work buffer are wiped when it ends.

#include "crypto/cipher_stream.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "crypto/blowfish_bulk.h"
#include "crypto/des_bulk.h"
#include "platform/hex.h"

namespace tessaro {
namespace {

constexpr size_t kSmallestBuffer = 2048;
constexpr uint8_t kFullBlock = 8;

uint32_t Crc(uint32_t crc, const uint8_t* data, size_t size) {
  // zlib takes at most 4 GiB at once; buffers are far smaller.
  return uint32_t(::crc32(crc, data, uInt(size)));
}

DesCascade CascadeFor(DesVariant variant, DesOrder order, bool decrypt, const DesKeySchedule& k1,
                      const DesKeySchedule& k2, const DesKeySchedule& k3) {
  switch (variant) {
    case DesVariant::TripleDes:
      if (order == DesOrder::Eee)
        return decrypt ? Des3EeeDecryptCascade(k1, k2, k3) : Des3EeeEncryptCascade(k1, k2, k3);
      return decrypt ? Des3EdeDecryptCascade(k1, k2) : Des3EdeEncryptCascade(k1, k2);
    case DesVariant::LegacyDes2:
      // The old format enciphered with K1, then K2.
      return decrypt ? Des2LegacyDecryptCascade(k1, k2) : DesCascade{{&k1, &k2}, {false, false}, 2};
    case DesVariant::LegacyDes3: return decrypt ? Des3EeeDecryptCascade(k1, k2, k3) : Des3EeeEncryptCascade(k1, k2, k3);
    case DesVariant::Des:
    case DesVariant::LegacyDes1: break;
  }
  return decrypt ? DesDecryptCascade(k1) : DesEncryptCascade(k1);
}

bool IsLegacy(DesVariant variant) {
  return variant == DesVariant::LegacyDes1 || variant == DesVariant::LegacyDes2 || variant == DesVariant::LegacyDes3;
}

class DesStream final : public CipherStream {
 public:
  DesStream(std::string_view keyHex, std::string_view ivHex, DesVariant variant, CipherMode mode, DesOrder order,
            CipherDirection direction, size_t bufferSize)
      : CipherStream(direction, bufferSize), decrypt_(direction == CipherDirection::Decrypt) {
    Wiped<std::array<uint8_t, 24>> key;
    HexToBytes(keyHex, std::span(key->data(), DesKeyLength(variant, order)));
    DesKeySchedule k1, k2, k3;
    Des3SetKey3(key->data(), k1, k2, k3);
    DesPrepareBulkKey(CascadeFor(variant, order, decrypt_, k1, k2, k3), key_);
    cbc_ = mode == CipherMode::Cbc && !IsLegacy(variant);
    Restart(ivHex);
  }

 private:
  void Process(uint8_t* data, size_t blocks) override {
    if (!cbc_) {
      DesEcbBlocks(key_, data, data, blocks);
    } else if (decrypt_) {
      DesCbcDecryptBlocks(key_, chain(), data, data, blocks);
    } else {
      DesCbcEncryptBlocks(key_, chain(), data, data, blocks);
    }
  }

  const bool decrypt_;
  bool cbc_ = false;
  DesBulkKey key_;
};

class BlowfishStream final : public CipherStream {
 public:
  BlowfishStream(std::string_view keyHex, std::string_view ivHex, CipherMode mode, CipherDirection direction,
                 size_t bufferSize)
      : CipherStream(direction, bufferSize), decrypt_(direction == CipherDirection::Decrypt) {
    Wiped<std::array<uint8_t, kBlowfishKeyLength>> key;
    HexToBytes(keyHex, key.get());
    BlowfishSchedule schedule;
    BfSetKey(key->data(), key->size(), schedule);
    BfPrepareBulkKey(schedule, key_);
    cbc_ = mode == CipherMode::Cbc;
    Restart(ivHex);
  }

 private:
  void Process(uint8_t* data, size_t blocks) override {
    if (!cbc_) {
      if (decrypt_) {
        BfEcbDecryptBlocks(key_, data, data, blocks);
      } else {
        BfEcbEncryptBlocks(key_, data, data, blocks);
      }
    } else if (decrypt_) {
      BfCbcDecryptBlocks(key_, chain(), data, data, blocks);
    } else {
      BfCbcEncryptBlocks(key_, chain(), data, data, blocks);
    }
  }

  const bool decrypt_;
  bool cbc_ = false;
  BlowfishBulkKey key_;
};

}  // namespace

std::unique_ptr<CipherStream> CipherStream::ForDes(std::string_view keyHex, std::string_view ivHex, DesVariant variant,
                                                   CipherMode mode, DesOrder order, CipherDirection direction,
                                                   size_t bufferSize) {
  return std::make_unique<DesStream>(keyHex, ivHex, variant, mode, order, direction, bufferSize);
}

std::unique_ptr<CipherStream> CipherStream::ForBlowfish(std::string_view keyHex, std::string_view ivHex,
                                                        CipherMode mode, CipherDirection direction, size_t bufferSize) {
  return std::make_unique<BlowfishStream>(keyHex, ivHex, mode, direction, bufferSize);
}

CipherStream::CipherStream(CipherDirection direction, size_t preferredSize)
    : decrypt_(direction == CipherDirection::Decrypt), crc_(Crc(0, nullptr, 0)) {
  // The preferred size, halved while memory is short, down to 2,048 bytes; every size a multiple of
  // the block size, so that a partial last block can be completed. Deciphering keeps 8 bytes more in
  // front for the held-back block.
  const size_t extra = decrypt_ ? 8 : 0;
  for (size_t size = std::max(preferredSize / 8 * 8, kSmallestBuffer); size >= kSmallestBuffer;
       size = size / 2 / 8 * 8) {
    buffer_ = SecretBuffer(size + extra);
    if (!buffer_.empty()) {
      data_ = buffer_.data() + extra;
      dataSize_ = size;
      return;
    }
  }
}

void CipherStream::Restart(std::string_view ivHex) {
  chain_->fill(0);
  HexToBytes(ivHex, chain_.get());
  have_ = 0;
  holding_ = false;
  crc_ = Crc(0, nullptr, 0);
  length_ = 0;
}

bool CipherStream::Emit(const ByteOutput& out, const uint8_t* data, size_t size, bool plain) {
  if (size == 0) return true;
  if (plain) {
    crc_ = Crc(crc_, data, size);
    length_ += size;
  }
  return out(data, size);
}

bool CipherStream::Put(const uint8_t* data, size_t size, const ByteOutput& out) {
  while (size > 0) {
    const size_t take = std::min(size, dataSize_ - have_);
    std::memcpy(data_ + have_, data, take);
    if (!decrypt_) {
      crc_ = Crc(crc_, data, take);
      length_ += take;
    }
    have_ += take;
    data += take;
    size -= take;
    if (have_ == dataSize_ && !(decrypt_ ? DecryptBuffer(out) : EncryptBuffer(out, false))) return false;
  }
  return true;
}

bool CipherStream::EncryptBuffer(const ByteOutput& out, bool last) {
  size_t blockBytes = have_ / 8 * 8;
  if (last && have_ % 8 != 0) {
    // The last block is completed with zero bytes; the trailer says how many bytes count.
    std::memset(data_ + have_, 0, 8 - have_ % 8);
    blockBytes += 8;
  }
  Process(data_, blockBytes / 8);
  have_ = 0;
  return Emit(out, data_, blockBytes, false);
}

// The last whole block is held back in front of the data area until more data or the end shows
// whether it is the stream's last one.
bool CipherStream::DecryptBuffer(const ByteOutput& out) {
  const size_t blocks = have_ / 8;
  const size_t carried = have_ % 8;
  if (blocks == 0) return true;
  Process(data_, blocks);
  uint8_t* const held = buffer_.data();
  // Everything before the new held-back block, starting with the previously held one.
  const bool ok = Emit(out, holding_ ? held : data_, (blocks - 1) * 8 + (holding_ ? 8 : 0), true);
  std::memcpy(held, data_ + (blocks - 1) * 8, 8);
  holding_ = true;
  std::memmove(data_, data_ + blocks * 8, carried);
  have_ = carried;
  return ok;
}

bool CipherStream::Finish(const ByteOutput& out) {
  if (!decrypt_) {
    const uint8_t trailer = length_ == 0 ? 0 : (length_ % 8 == 0 ? kFullBlock : uint8_t(length_ % 8));
    if (have_ > 0 && !EncryptBuffer(out, true)) return false;
    return Emit(out, &trailer, 1, false);
  }
  if (!DecryptBuffer(out)) return false;
  if (!holding_) return true;
  // A missing trailer or one above 8 keeps the whole block; a trailer of 0 keeps none of it.
  const size_t keep = have_ == 0 ? kFullBlock : std::min<size_t>(data_[0], kFullBlock);
  holding_ = false;
  return Emit(out, buffer_.data(), keep, true);
}

}  // namespace tessaro
