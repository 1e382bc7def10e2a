/*
 * Derives both parts of a login from one slow Argon2id run: the run fills a master key that lives
 * only inside the call, and two cheap derivations split it into verifier and protection key. The
 * hash takes its cost as an argument, so a stored login can be repeated with its own numbers,
 * while the cost of new logins sits in one process-wide atomic that callers read first.
 */
#include "keys/login_hash.h"

#include <sodium.h>

#include <atomic>

#include "platform/secure_wipe.h"

namespace tessaro {
namespace {

// The subkeys' context: eight bytes that name their use.
constexpr char kSubkeyContext[crypto_kdf_CONTEXTBYTES + 1] = "TsroLgin";
// The numbers and the context are part of the stored format: with other ones the same password
// gives other subkeys, and existing logins no longer verify.
constexpr uint64_t kVerifierSubkey = 1;
constexpr uint64_t kProtectionSubkey = 2;

// Both numbers share one word so that a reader never gets the passes of one setting with the
// memory of another. 4 passes and 131072 KiB pack to 0x0000000400020000.
std::atomic<uint64_t> newCost{(uint64_t{kLoginHashCost.passes} << 32) | kLoginHashCost.memoryKiB};

// sodium_init returns 1 when it has already run, so calling this before each use is fine.
bool StartSodium() { return sodium_init() >= 0; }

}  // namespace

LoginHashCost NewLoginHashCost() {
  const uint64_t packed = newCost.load();
  return {static_cast<uint32_t>(packed >> 32), static_cast<uint32_t>(packed)};
}

void SetNewLoginHashCostForTesting(LoginHashCost cost) {
  newCost.store((uint64_t{cost.passes} << 32) | cost.memoryKiB);
}

bool IsUsableLoginHashCost(LoginHashCost cost) {
  // Widened before multiplying: 4194304 KiB times 1024 is 2^32, which would wrap to 0 in 32 bits.
  const uint64_t memory = uint64_t{cost.memoryKiB} * 1024;
  return cost.passes >= crypto_pwhash_argon2id_OPSLIMIT_MIN && cost.passes <= crypto_pwhash_argon2id_OPSLIMIT_MAX &&
         memory >= crypto_pwhash_argon2id_MEMLIMIT_MIN && memory <= crypto_pwhash_argon2id_MEMLIMIT_MAX;
}

bool HashLoginPassword(std::span<const uint8_t> password, std::span<const uint8_t, kLoginSaltBytes> salt,
                       LoginHashCost cost, LoginHash* out) {
  static_assert(kLoginSaltBytes == crypto_pwhash_argon2id_SALTBYTES);
  if (!StartSodium() || !IsUsableLoginHashCost(cost)) return false;
  Wiped<std::array<uint8_t, crypto_kdf_KEYBYTES>> master;
  if (crypto_pwhash(master->data(), master->size(), reinterpret_cast<const char*>(password.data()), password.size(),
                    salt.data(), cost.passes, size_t{cost.memoryKiB} * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return false;
  }
  return crypto_kdf_derive_from_key(out->verifier.data(), out->verifier.size(), kVerifierSubkey, kSubkeyContext,
                                    master->data()) == 0 &&
         crypto_kdf_derive_from_key(out->protectionKey.data(), out->protectionKey.size(), kProtectionSubkey,
                                    kSubkeyContext, master->data()) == 0;
}

bool MakeLoginSalt(std::span<uint8_t, kLoginSaltBytes> salt) {
  if (!StartSodium()) return false;
  randombytes_buf(salt.data(), salt.size());
  return true;
}

}  // namespace tessaro
