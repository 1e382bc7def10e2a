#include "archive/archive_labels.h"

namespace tessaro {
namespace {

struct EncryptionNames {
  std::string_view name;
  std::string_view ecbLabel;
  std::string_view cbcLabel;  // empty where the type has no mode
};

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
  if (e.cbcLabel.empty()) return e.ecbLabel;
  if (mode == 0) return e.ecbLabel;
  return mode == 1 ? e.cbcLabel : "";
}

std::string_view CompressionLabel(uint32_t code) { return code < kCompressionCount ? kCompression[code] : ""; }

}  // namespace tessaro
