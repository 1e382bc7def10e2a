#pragma once
// How the stored default keys are protected by the login password. The running login password (64
// hexadecimal digits: the password's bytes padded with zero bytes to 32) is hashed with RIPEMD-160;
// the first 16 bytes of the hash are the two keys of a two-key Triple DES in EDE order, which
// enciphers each 8-byte block of a key on its own. The login verifier (keys/login_password.h) uses the
// same derived key. A wrong login password is not detected here: it yields a different key.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/des.h"
#include "crypto/ripemd160.h"
#include "platform/secure_wipe.h"

namespace tessaro {

inline constexpr size_t kRunningLoginPasswordDigits = 64;

// True when `text` is exactly `digits` hexadecimal digits (either case).
bool IsHexOfLength(std::string_view text, size_t digits);

// Moves a secret out of a std::string: the string's bytes are wiped once copied.
SecretBuffer TakeSecretText(std::string text);

// Uppercase hexadecimal text of secret bytes, without leaving a copy behind.
SecretBuffer BytesToSecretHex(std::span<const uint8_t> bytes);

// The key derived from a running login password; every copy of the material is wiped when destroyed.
class ProtectionKey {
 public:
  ProtectionKey() = default;
  ProtectionKey(const ProtectionKey&) = delete;
  ProtectionKey& operator=(const ProtectionKey&) = delete;
  ~ProtectionKey();

  // False when `runningPassword` is not 64 hexadecimal digits.
  bool Derive(std::string_view runningPassword);

  // H, the RIPEMD-160 of the password's 32 bytes.
  std::span<const uint8_t, kRmd160DigestSize> digest() const { return digest_; }
  // E_K1(D_K2(E_K1(x))) and its inverse, on one block in place.
  void Encipher(uint8_t block[8]) const;
  void Decipher(uint8_t block[8]) const;

 private:
  uint8_t digest_[kRmd160DigestSize] = {};
  DesKeySchedule k1_{};
  DesKeySchedule k2_{};
};

// The registry form of a plain key of `keyId` (uppercase hexadecimal, twice the key length), or
// nothing when the password is not 64 hexadecimal digits or the key not exactly twice its KeyId's
// length in hexadecimal digits (either case).
std::optional<std::string> ProtectKey(const SecretBuffer& runningPassword, const SecretBuffer& plainKey, int keyId);

// The inverse: the plain key as uppercase hexadecimal, or nothing on the same conditions.
std::optional<SecretBuffer> UnprotectKey(const SecretBuffer& runningPassword, std::string_view storedKey, int keyId);

}  // namespace tessaro
