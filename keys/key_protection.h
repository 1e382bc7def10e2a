#pragma once
// How the stored default keys are protected. The running protection key (32 hexadecimal digits, derived from
// the login password by keys/login_verifier.h) is the two keys of a two-key Triple DES in EDE order,
// which enciphers each 8-byte block of a key on its own, so a stored key is as long as the plain one.
// A wrong protection key is not detected here: it yields a different key.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/des.h"
#include "platform/secure_wipe.h"

namespace tessaro {

inline constexpr size_t kRunningLoginPasswordDigits = 64;
// K1 and K2 as hexadecimal digits.
inline constexpr size_t kProtectionKeyDigits = 32;

// True when `text` is exactly `digits` hexadecimal digits (either case).
bool IsHexOfLength(std::string_view text, size_t digits);

// Moves a secret out of a std::string: the string's bytes are wiped once copied.
SecretBuffer TakeSecretText(std::string text);

// Uppercase hexadecimal text of secret bytes, without leaving a copy behind.
SecretBuffer BytesToSecretHex(std::span<const uint8_t> bytes);

// The Triple DES schedules of a protection key; wiped when destroyed.
class ProtectionKey {
 public:
  ProtectionKey() = default;
  ProtectionKey(const ProtectionKey&) = delete;
  ProtectionKey& operator=(const ProtectionKey&) = delete;
  ~ProtectionKey();

  // False when `protectionKey` is not 32 hexadecimal digits.
  bool Set(std::string_view protectionKey);
  // K1 and K2 as bytes.
  void Set(std::span<const uint8_t, 16> keys);

  // E_K1(D_K2(E_K1(x))) and its inverse, on one block in place.
  void Encipher(uint8_t block[8]) const;
  void Decipher(uint8_t block[8]) const;

 private:
  DesKeySchedule k1_{};
  DesKeySchedule k2_{};
};

// The registry form of a plain key of `keyId` (uppercase hexadecimal, twice the key length), or
// nothing when the protection key is not 32 hexadecimal digits or the key not exactly twice its KeyId's
// length in hexadecimal digits (either case).
std::optional<std::string> ProtectKey(const SecretBuffer& protectionKey, const SecretBuffer& plainKey, int keyId);

// The inverse: the plain key as uppercase hexadecimal, or nothing on the same conditions.
std::optional<SecretBuffer> UnprotectKey(const SecretBuffer& protectionKey, std::string_view storedKey, int keyId);

}  // namespace tessaro
