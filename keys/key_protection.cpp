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
std::optional<SecretBuffer> TransformKey(const SecretBuffer& runningPassword, std::string_view text, int keyId,
                                         Step step) {
  const uint32_t length = KeyLengthOf(keyId);
  if (length == 0 || !IsHexOfLength(text, 2 * size_t{length})) return std::nullopt;
  ProtectionKey key;
  if (!key.Derive(runningPassword.view())) return std::nullopt;
  Wiped<KeyBytes> bytes;
  HexToBytes(text, std::span(bytes->data(), length));
  for (uint32_t offset = 0; offset < length; offset += kDesBlockSize) step(key, bytes->data() + offset);
  return BytesToSecretHex(std::span(bytes->data(), length));
}

}  // namespace

bool IsHexOfLength(std::string_view text, size_t digits) { return text.size() == digits && IsHexString(text); }

SecretBuffer TakeSecretText(std::string text) {
  SecretBuffer secret(text);
  SecureWipe(text.data(), text.size());
  return secret;
}

SecretBuffer BytesToSecretHex(std::span<const uint8_t> bytes) { return TakeSecretText(BytesToHex(bytes)); }

ProtectionKey::~ProtectionKey() { SecureWipe(digest_, sizeof digest_); }

bool ProtectionKey::Derive(std::string_view runningPassword) {
  if (!IsHexOfLength(runningPassword, kRunningLoginPasswordDigits)) return false;
  Wiped<std::array<uint8_t, kRunningLoginPasswordDigits / 2>> password;
  HexToBytes(runningPassword, password.get());
  Rmd160Buffer(password->data(), password->size(), digest_);
  Des3SetKey2(digest_, k1_, k2_);
  return true;
}

void ProtectionKey::Encipher(uint8_t block[8]) const { Des3EdeEncryptEcb(block, block, k1_, k2_); }

void ProtectionKey::Decipher(uint8_t block[8]) const { Des3EdeDecryptEcb(block, block, k1_, k2_); }

std::optional<std::string> ProtectKey(const SecretBuffer& runningPassword, const SecretBuffer& plainKey, int keyId) {
  auto stored = TransformKey(runningPassword, plainKey.view(), keyId,
                             [](const ProtectionKey& key, uint8_t* block) { key.Encipher(block); });
  if (!stored) return std::nullopt;
  // Enciphered: no longer a secret.
  return std::string(stored->view());
}

std::optional<SecretBuffer> UnprotectKey(const SecretBuffer& runningPassword, std::string_view storedKey, int keyId) {
  return TransformKey(runningPassword, storedKey, keyId,
                      [](const ProtectionKey& key, uint8_t* block) { key.Decipher(block); });
}

}  // namespace tessaro
