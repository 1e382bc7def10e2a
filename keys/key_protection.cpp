/*
 * Enciphers and deciphers stored keys, and holds the helpers that carry secrets between strings
 * and wiped buffers. ProtectKey and UnprotectKey differ only in the step they hand to
 * TransformKey, which checks the input, sets up the schedules, and converts the key to bytes and
 * back. A malformed input yields an empty result before any block is processed.
 */
#include "keys/key_protection.h"

#include <array>

#include "keys/key_ids.h"
#include "platform/hex.h"
#include "platform/secure_wipe.h"

namespace tessaro {
namespace {

using KeyBytes = std::array<uint8_t, kMaxKeyLength>;

// Runs `step` over each 8-byte block of the key given as hexadecimal `text` and returns the blocks as
// uppercase hexadecimal; nothing when the inputs have the wrong form.
template <class Step>
std::optional<SecretBuffer> TransformKey(const SecretBuffer& protectionKey, std::string_view text, int keyId,
                                         Step step) {
  const uint32_t length = KeyLengthOf(keyId);
  // Fixes the text at exactly `length` bytes before it is converted into the fixed-size array; 56
  // bytes need 112 digits.
  if (length == 0 || !IsHexOfLength(text, 2 * size_t{length})) return std::nullopt;
  ProtectionKey key;
  if (!key.Set(protectionKey.view())) return std::nullopt;
  Wiped<KeyBytes> bytes;
  HexToBytes(text, std::span(bytes->data(), length));
  // All key lengths are multiples of 8, so no padding is needed: a 24-byte key takes three steps
  // and a 56-byte key seven.
  for (uint32_t offset = 0; offset < length; offset += kDesBlockSize) step(key, bytes->data() + offset);
  return BytesToSecretHex(std::span(bytes->data(), length));
}

}  // namespace

bool IsHexOfLength(std::string_view text, size_t digits) { return text.size() == digits && IsHexString(text); }

// Takes its argument by value, so only this string is wiped. A caller with a named string must
// move it in, or its own copy remains.
SecretBuffer TakeSecretText(std::string text) {
  SecretBuffer secret(text);
  SecureWipe(text.data(), text.size());
  return secret;
}

SecretBuffer BytesToSecretHex(std::span<const uint8_t> bytes) { return TakeSecretText(BytesToHex(bytes)); }

// The schedules wipe themselves.
ProtectionKey::~ProtectionKey() = default;

bool ProtectionKey::Set(std::string_view protectionKey) {
  // On a malformed key the schedules keep their previous state.
  if (!IsHexOfLength(protectionKey, kProtectionKeyDigits)) return false;
  Wiped<std::array<uint8_t, kProtectionKeyDigits / 2>> keys;
  HexToBytes(protectionKey, keys.get());
  Set(keys.get());
  return true;
}

// The two schedules set here serve both directions; Set must succeed before Encipher or Decipher
// gives a meaningful result.
void ProtectionKey::Set(std::span<const uint8_t, 16> keys) { Des3SetKey2(keys.data(), k1_, k2_); }

void ProtectionKey::Encipher(uint8_t block[8]) const { Des3EdeEncryptEcb(block, block, k1_, k2_); }

void ProtectionKey::Decipher(uint8_t block[8]) const { Des3EdeDecryptEcb(block, block, k1_, k2_); }

std::optional<std::string> ProtectKey(const SecretBuffer& protectionKey, const SecretBuffer& plainKey, int keyId) {
  auto stored = TransformKey(protectionKey, plainKey.view(), keyId,
                             [](const ProtectionKey& key, uint8_t* block) { key.Encipher(block); });
  if (!stored) return std::nullopt;
  // Enciphered: no longer a secret.
  return std::string(stored->view());
}

// The result is plain key material and therefore stays in a SecretBuffer, unlike the string that
// ProtectKey returns.
std::optional<SecretBuffer> UnprotectKey(const SecretBuffer& protectionKey, std::string_view storedKey, int keyId) {
  return TransformKey(protectionKey, storedKey, keyId,
                      [](const ProtectionKey& key, uint8_t* block) { key.Decipher(block); });
}

}  // namespace tessaro
