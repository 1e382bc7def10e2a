/*
 * Makes and checks stored logins, yielding the key that protects the default keys. Each path first
 * decodes the running password from hexadecimal to 32 bytes, then takes either the RIPEMD-160
 * route of the old form or the salted hash. Making and opening a salted login share HashWith and
 * SaltedVerifierText, so the same password, salt and cost lead to the same verifier text. Nothing
 * here reads or writes the store; callers pass the stored values in and save the new ones
 * themselves.
 */
#include "keys/login_verifier.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "crypto/ripemd160.h"
#include "keys/key_protection.h"
#include "keys/login_hash.h"
#include "platform/hex.h"

namespace tessaro {
namespace {

using PasswordBytes = std::array<uint8_t, kRunningLoginPasswordDigits / 2>;

// The password's 32 bytes; false when the running form is malformed.
bool DecodePassword(const SecretBuffer& runningPassword, Wiped<PasswordBytes>* bytes) {
  // The length is checked before decoding because the target is a fixed array of 32 bytes.
  if (!IsHexOfLength(runningPassword.view(), kRunningLoginPasswordDigits)) return false;
  HexToBytes(runningPassword.view(), bytes->get());
  return true;
}

// The key opens the stored keys and is held in a wiping buffer; the verifier is the text kept in
// the store, so a plain string does.
struct OldFormLogin {
  std::string verifier;
  SecretBuffer key;
};

// Verifier and key come from the same digest, so checking a password already produces the key it
// would unlock.
std::optional<OldFormLogin> MakeOldFormLogin(const SecretBuffer& runningPassword) {
  Wiped<PasswordBytes> password;
  if (!DecodePassword(runningPassword, &password)) return std::nullopt;
  Wiped<std::array<uint8_t, kRmd160DigestSize>> digest;
  Rmd160Buffer(password->data(), password->size(), digest->data());
  // The digest has 20 bytes and the key takes the first 16; the last 4 are not used.
  const std::span<const uint8_t, kLoginProtectionKeyBytes> keyBytes(digest->data(), kLoginProtectionKeyBytes);
  ProtectionKey key;
  key.Set(keyBytes);
  Wiped<std::array<uint8_t, kLoginProtectionKeyBytes>> blocks;
  // The key material is also the plaintext: it is copied so that enciphering in place leaves the
  // key bytes intact for the return value.
  std::copy_n(keyBytes.begin(), blocks->size(), blocks->begin());
  key.Encipher(blocks->data());
  key.Encipher(blocks->data() + 8);
  return OldFormLogin{BytesToHex(blocks.get()), BytesToSecretHex(keyBytes)};
}

// The hash of the password with a salt and a cost; false when any input is malformed.
bool HashWith(const SecretBuffer& runningPassword, std::string_view saltHex, LoginHashCost cost,
              Wiped<LoginHash>* hash) {
  Wiped<PasswordBytes> password;
  // A damaged salt text is refused here, before any costly hashing, and looks to the caller like a
  // password that does not verify.
  if (!DecodePassword(runningPassword, &password) || !IsHexOfLength(saltHex, 2 * kLoginSaltBytes)) return false;
  std::array<uint8_t, kLoginSaltBytes> salt;
  HexToBytes(saltHex, salt);
  return HashLoginPassword(password.get(), salt, cost, &hash->get());
}

std::string SaltedVerifierText(std::span<const uint8_t> verifier) {
  return std::string(kSaltedLoginKeyPrefix) + BytesToHex(verifier);
}

}  // namespace

std::optional<std::string> MakeOldFormLoginKey(const SecretBuffer& runningPassword) {
  auto login = MakeOldFormLogin(runningPassword);
  if (!login) return std::nullopt;
  return std::move(login->verifier);
}

std::optional<NewLogin> MakeNewLogin(const SecretBuffer& runningPassword) {
  std::array<uint8_t, kLoginSaltBytes> salt;
  if (!MakeLoginSalt(salt)) return std::nullopt;
  NewLogin login;
  // Read once, so that the cost written beside the verifier is the cost the hash was made with
  // even if the setting changes meanwhile.
  const LoginHashCost cost = NewLoginHashCost();
  login.stored.salt = BytesToHex(salt);
  login.stored.passes = cost.passes;
  login.stored.memoryKiB = cost.memoryKiB;
  Wiped<LoginHash> hash;
  // The salt is passed as the text that will be stored, which sends it through the same decoding
  // that a later login uses.
  if (!HashWith(runningPassword, login.stored.salt, cost, &hash)) return std::nullopt;
  login.stored.verifier = SaltedVerifierText(hash->verifier);
  login.key = BytesToSecretHex(hash->protectionKey);
  return login;
}

std::optional<SecretBuffer> OpenStoredLogin(const SecretBuffer& runningPassword, const StoredLogin& stored) {
  if (!stored.IsSalted()) {
    auto login = MakeOldFormLogin(runningPassword);
    if (!login || login->verifier != stored.verifier) return std::nullopt;
    return std::move(login->key);
  }
  Wiped<LoginHash> hash;
  // The cost comes from the store, not from NewLoginHashCost(): changing the cost of new logins
  // leaves existing ones valid.
  if (!HashWith(runningPassword, stored.salt, {stored.passes, stored.memoryKiB}, &hash)) return std::nullopt;
  // The whole text is compared, prefix included. The sizes must agree first because sodium_memcmp
  // takes one length for both buffers.
  const std::string verifier = SaltedVerifierText(hash->verifier);
  // Compared in constant time: how far a guess matches is not told by the time it takes.
  if (verifier.size() != stored.verifier.size() ||
      sodium_memcmp(verifier.data(), stored.verifier.data(), verifier.size()) != 0) {
    return std::nullopt;
  }
  return BytesToSecretHex(hash->protectionKey);
}

}  // namespace tessaro
