/*
 * Turns the numeric cipher and compression codes of entries and jobs into display text. Two tables
 * indexed by code serve the short names and labels, while CipherText builds the longer job page
 * lines with a switch of its own. A change to the cipher codes therefore has to be made in both
 * places.
 */
#include "archive/archive_labels.h"

#include <string>

namespace tessaro {
namespace {

struct EncryptionNames {
  std::string_view name;
  std::string_view ecbLabel;
  std::string_view cbcLabel;  // empty where the type has no mode
};

// The code is the index, so the rows must keep their order; the count below follows the table's
// size.
constexpr EncryptionNames kEncryption[] = {
    {"No Encryption", "--------", ""}, {"DES I", "DES-ECB", "DES-CBC"}, {"DES III", "DES3-ECB", "DES3-CBC"},
    {"BlowFish", "BF-ECB", "BF-CBC"},  {"KSV32 DES I", "DES-ECB", ""},  {"KSV32 DES II", "DES2-ECB", ""},
    {"KSV32 DES III", "DES3-ECB", ""}, {"KSV32 XOR", "XOR", ""},
};

constexpr std::string_view kCompression[] = {"---", "ZIP", "LHA", "LZW", "ZOO"};

constexpr uint32_t kEncryptionCount = sizeof kEncryption / sizeof kEncryption[0];
constexpr uint32_t kCompressionCount = sizeof kCompression / sizeof kCompression[0];

}  // namespace

std::string_view EncryptionTypeName(uint32_t code) { return code < kEncryptionCount ? kEncryption[code].name : ""; }

std::string_view EncryptionLabel(uint32_t code, uint32_t mode) {
  if (code >= kEncryptionCount) return "";
  const EncryptionNames& e = kEncryption[code];
  // An empty CBC label marks a type whose mode is not looked at: code 5 with mode 1 gives
  // "DES2-ECB", whereas code 2 gives "DES3-CBC" for mode 1 and nothing for mode 2.
  if (e.cbcLabel.empty()) return e.ecbLabel;
  if (mode == 0) return e.ecbLabel;
  return mode == 1 ? e.cbcLabel : "";
}

std::string_view CompressionLabel(uint32_t code) { return code < kCompressionCount ? kCompression[code] : ""; }

std::string CompressionText(uint32_t compressionType) {
  return compressionType ? " Compression: ZIP" : " Compression: No Compression";
}

namespace {

// A job page's line for a cipher: " <job>: " and the cipher's type, mode and order.
std::string CipherText(const std::string& job, uint32_t type, uint32_t mode, uint32_t order) {
  const std::string head = " " + job + ": ";
  // Any non-zero mode reads as CBC here, but only cases 1 to 3 use the result.
  const char* modeText = mode ? "CBC" : "ECB";
  switch (type) {
    case 1: return head + "DES I " + modeText;
    case 2: return head + "DES III " + modeText + (order ? " EEE" : " EDE");
    case 3: return head + "BlowFish " + modeText;
    case 4: return head + "KSV32 DES I ECB";
    case 5: return head + "KSV32 DES II ECB";
    case 6: return head + "KSV32 DES III ECB";
    case 7: return head + "KSV32 XOR";
    // Type 0 and types above 7 end here, so EncryptionText, which turns type 5 into 0, gives "
    // Encryption: No Encryption" for it.
    default: return head + "No " + job;
  }
}

}  // namespace

std::string EncryptionText(uint32_t type, uint32_t mode, uint32_t order) {
  // Only the first three types are written; the older format's ciphers are read only.
  return CipherText("Encryption", type <= 3 ? type : 0, mode, order);
}

std::string DecryptionText(uint32_t type, uint32_t mode, uint32_t order) {
  return CipherText("Decryption", type, mode, order);
}

}  // namespace tessaro
