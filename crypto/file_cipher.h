#pragma once
// The file cipher passes: one file enciphered or deciphered block by block into another, with the
// CRC-32 and length of the plaintext computed on the way.
//
// The encrypted stream is the input in 8-byte blocks (the last one completed with zero bytes) followed
// by one trailer byte: the number of significant bytes in the last block (1 to 8), or 0 for an empty
// input. CBC chains across the whole stream. A damaged stream never makes a pass read or write outside
// its last block: a trailer above 8 counts as 8, a missing trailer as 8, and a trailer of 0 after data
// keeps none of the last block; the caller's CRC check then reports the damage.
//
// Keys and IVs arrive as hexadecimal text (two digits per byte). Only the first N bytes are used, N
// fixed by the cipher (DesKeyLength, kBlowfishKeyLength); missing or non-hexadecimal digits count as 0.
// An empty IV text stands for "none" and means a zero IV (CBC needs one; ECB ignores it).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

class UiSink;

enum class DesVariant : int {
  Des = 1,
  TripleDes = 2,
  LegacyDes1 = 4,  // KSV32 "DES I": single DES
  LegacyDes2 = 5,  // KSV32 "DES II": enciphered as E_K2(E_K1(x))
  LegacyDes3 = 6,  // KSV32 "DES III": enciphered as E_K3(E_K2(E_K1(x)))
};
enum class CipherMode : int { Ecb = 0, Cbc = 1 };
enum class DesOrder : int { Ede = 0, Eee = 1 };
enum class CipherDirection : int { Encrypt = 0, Decrypt = 1 };

inline constexpr size_t kBlowfishKeyLength = 56;
inline constexpr size_t kIvLength = 8;

// Key bytes of a DES variant: 8 for DES and legacy DES I, 16 for Triple DES EDE and legacy DES II,
// 24 for Triple DES EEE and legacy DES III.
size_t DesKeyLength(DesVariant variant, DesOrder order);

// What a pass leaves for its caller.
struct FilePassResult {
  uint32_t crc32 = 0;        // of the plaintext: the input when encrypting, the output when decrypting
  uint64_t plainLength = 0;  // the input length when encrypting, the bytes written when decrypting
};

// Settings of a pass beyond the cipher.
struct FilePassOptions {
  // Added to after every buffer with the bytes written (plaintext bytes when decrypting); the job's
  // progress display reads it. May be null.
  std::atomic<uint64_t>* progressBytes = nullptr;
  // The work buffer; halved down to 2,048 bytes when memory is short. Must be a multiple of 8.
  size_t bufferSize = 16384;
};

// Single DES, Triple DES (order EDE or EEE) or a legacy KSV32 cipher, in ECB or CBC. The legacy
// variants run ECB whatever `mode` says; they are meant for decryption (encrypting applies the
// enciphering of the old format, which tests use to make legacy data). Non-zero on success with
// LastErrorCode cleared; on failure LastErrorCode holds the message number, the failure is logged and
// shown captioned "des()" (except an abort: 2581, no message), and a partial output may remain.
int des(UiSink* owner, const std::string& inputPath, const std::string& outputPath, std::string_view keyHex,
        std::string_view ivHex, DesVariant variant, CipherMode mode, DesOrder order, CipherDirection direction,
        FilePassResult& result, const FilePassOptions& options = {});

// Blowfish with a 56-byte key, in ECB or CBC. As `des`, but failures are shown without being logged,
// captioned "bf()".
int bf(UiSink* owner, const std::string& inputPath, const std::string& outputPath, std::string_view keyHex,
       std::string_view ivHex, CipherMode mode, CipherDirection direction, FilePassResult& result,
       const FilePassOptions& options = {});

}  // namespace tessaro
