#pragma once
// The two forms of the stored login ("Login Key" and what stands beside it, settings/stored_login.h)
// and the protection key of the stored default keys that each yields.
//
// Salted form, the only one written: "Login Key" is "argon2id:" and the 64 hexadecimal digits of the
// verifier part of keys/login_hash.h, made with the salt and the cost stored beside it; the protection
// key is the hash's other part.
// Old form, only read so that a store can be upgraded: "Login Key" is 32 hexadecimal digits. H is the
// RIPEMD-160 of the password's 32 bytes; H bytes 0-15 are the protection key, and the verifier is H bytes
// 0-7 and 8-15 each enciphered as one block under it.

#include <optional>
#include <string>

#include "platform/secure_wipe.h"
#include "settings/stored_login.h"

namespace tessaro {

// The old-form "Login Key" of a running login password (kept to make old stores in tests); nothing
// when the input is not 64 hexadecimal digits.
std::optional<std::string> MakeOldFormLoginKey(const SecretBuffer& runningPassword);

// A salted login for `runningPassword` with a fresh salt and NewLoginHashCost(), with its protection
// key; nothing when the password is not 64 hexadecimal digits or the hash fails.
std::optional<NewLogin> MakeNewLogin(const SecretBuffer& runningPassword);

// The protection key that `stored` gives `runningPassword` when the password verifies against it
// (either form; the salted one with its own stored salt and cost); nothing otherwise.
std::optional<SecretBuffer> OpenStoredLogin(const SecretBuffer& runningPassword, const StoredLogin& stored);

}  // namespace tessaro
