#pragma once
// The salted, memory-hard hash of a login password: Argon2id (libsodium's crypto_pwhash) of the
// password's 32 bytes with a 16-byte salt gives a 32-byte master, from which two independent subkeys
// are derived (BLAKE2b keyed with the master, a different subkey number each): the verifier that the
// store keeps and the key that protects the stored default keys. Neither can be computed from the
// other, so the stored verifier tells nothing about the protection key beyond the password itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tessaro {

// What one derivation costs: Argon2id passes over `memoryKiB` KiB (one lane).
struct LoginHashCost {
  uint32_t passes = 0;
  uint32_t memoryKiB = 0;
  bool operator==(const LoginHashCost&) const = default;
};

// The cost of new stored logins: one login takes about 0.35-0.4 s of CPU and 128 MiB on the
// development machine (bench/login_bench.cpp measures it; --passes and --memory-mib try others).
inline constexpr LoginHashCost kLoginHashCost = {4, 128 * 1024};

inline constexpr size_t kLoginSaltBytes = 16;
inline constexpr size_t kLoginVerifierBytes = 32;
// Two-key Triple DES: K1 and K2.
inline constexpr size_t kLoginProtectionKeyBytes = 16;

// The cost new stored logins are made with: kLoginHashCost unless a test lowered it.
LoginHashCost NewLoginHashCost();
// For tests only, so that a suite of many logins stays fast: the cost of new stored logins from now on.
// Logins always use the cost stored with the verifier.
void SetNewLoginHashCostForTesting(LoginHashCost cost);

// Whether libsodium's Argon2id takes this cost.
bool IsUsableLoginHashCost(LoginHashCost cost);

// The two parts of the hash; hold them in Wiped<> (platform/secure_wipe.h).
struct LoginHash {
  std::array<uint8_t, kLoginVerifierBytes> verifier;
  std::array<uint8_t, kLoginProtectionKeyBytes> protectionKey;
};

// Hashes the password bytes. False when the cost is not usable or the memory cannot be had.
bool HashLoginPassword(std::span<const uint8_t> password, std::span<const uint8_t, kLoginSaltBytes> salt,
                       LoginHashCost cost, LoginHash* out);

// A fresh random salt; false when libsodium cannot start.
bool MakeLoginSalt(std::span<uint8_t, kLoginSaltBytes> salt);

}  // namespace tessaro
