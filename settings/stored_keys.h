#pragma once
// The stored default keys of the "Passwords" section: their value names, in the order the first-run
// set-up writes them and the settings load reads them, with the key number (KeyId) and key length of
// each. The stored form is hexadecimal text of twice the key length plus its terminating zero.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessaro {

struct StoredKeySlot {
  std::string_view valueName;
  int keyId;           // 1 to 9; 3 is an initialisation vector
  uint32_t keyLength;  // bytes
  // Buffer a reader passes: two digits per byte and the terminating zero.
  constexpr uint32_t bufferSize() const { return keyLength * 2 + 1; }
};

inline constexpr size_t kStoredKeyCount = 10;

inline constexpr std::array<StoredKeySlot, kStoredKeyCount> kStoredKeys = {{
    {"DES  ECB", 1, 8},
    {"DES  CBC", 2, 8},
    {"DES  IV", 3, 8},
    {"DES3 ECB EDE", 4, 16},
    {"DES3 CBC EDE", 5, 16},
    {"DES3 ECB EEE", 6, 24},
    {"DES3 CBC EEE", 7, 24},
    {"BF   IV", 3, 8},
    {"BF   ECB", 8, 56},
    {"BF   CBC", 9, 56},
}};

// The index in kStoredKeys of the key of `keyId`; for 3 (the vector) "BF   IV" when `blowfishVector`,
// else "DES  IV". kStoredKeyCount for a number outside 1 to 9.
constexpr size_t StoredKeyIndex(int keyId, bool blowfishVector = false) {
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    if (kStoredKeys[i].keyId != keyId) continue;
    if (keyId == 3 && (kStoredKeys[i].valueName == "BF   IV") != blowfishVector) continue;
    return i;
  }
  return kStoredKeyCount;
}

inline constexpr std::string_view kPasswordsSection = "Passwords";
inline constexpr std::string_view kLoginKeyValue = "Login Key";
// The salt and the cost of a salted "Login Key" (settings/stored_login.h).
inline constexpr std::string_view kLoginSaltValue = "Login Salt";
inline constexpr std::string_view kLoginPassesValue = "Login Passes";
inline constexpr std::string_view kLoginMemoryValue = "Login Memory KiB";
// A salted verifier starts with this scheme name; the old form is 32 hexadecimal digits only.
inline constexpr std::string_view kSaltedLoginKeyPrefix = "argon2id:";
// The longest verifier (the salted form: its prefix and 64 hexadecimal digits) and its zero.
inline constexpr uint32_t kLoginKeyBufferSize = kSaltedLoginKeyPrefix.size() + 64 + 1;
// The salt is 16 bytes as hexadecimal digits, and its zero.
inline constexpr uint32_t kLoginSaltBufferSize = 33;

}  // namespace tessaro
