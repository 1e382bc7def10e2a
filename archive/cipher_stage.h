#pragma once
// The cipher stage of an entry: which cipher its type, mode and order call for, the progress line that
// names it, and its stream.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "archive/archive_format.h"
#include "crypto/cipher_stream.h"

namespace tessaro {

class UiSink;

// True when the entry's encryption needs a pass this program has: types 1 to 3 in ECB or CBC (Triple
// DES in the EDE or EEE order), and for decryption the legacy types 4 to 6.
bool HasCipherPass(CipherDirection direction, const ArchiveEntryHeader& header);

// "Encrypting %s using BlowFish CBC", "Decrypting %s using KSV32 DES II ECB" ... with `fileName`.
std::string CipherStageLine(CipherDirection direction, const ArchiveEntryHeader& header, std::string_view fileName);

// The cipher stream of the entry's type, mode and order (HasCipherPass must hold) with the key
// (hexadecimal text; its first bytes as the cipher needs) and, for CBC, the vector (16 hexadecimal
// digits). Its work buffer is no larger than the stream needs: `streamSize` bytes (the input's size,
// when known), from 64 KiB up to 256 KiB. Null when the entry has no pass.
std::unique_ptr<CipherStream> MakeCipherStream(CipherDirection direction, const ArchiveEntryHeader& header,
                                               const std::string& keyHex, const std::string& ivHex,
                                               uint64_t streamSize = UINT64_MAX);

// The cipher streams of one job, whose key stays the same: an entry reuses the last entry's stream
// (its prepared key schedule) when its cipher, mode and order match, restarted with its own vector.
// Preparing a key costs more than a small file's data.
class CipherStreams {
 public:
  // MakeCipherStream's stream for the entry, ready to start; null when the entry has no pass.
  CipherStream* For(CipherDirection direction, const ArchiveEntryHeader& header, const std::string& keyHex,
                    const std::string& ivHex, uint64_t streamSize = UINT64_MAX);

 private:
  std::unique_ptr<CipherStream> stream_;
  CipherDirection direction_ = CipherDirection::Encrypt;
  uint8_t type_ = 0, mode_ = 0, order_ = 0;
};

}  // namespace tessaro
