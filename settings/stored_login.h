#pragma once
// The stored login of the "Passwords" section: the "Login Key" verifier and, for a verifier of the
// salted form, the salt and the cost it was made with ("Login Salt", "Login Passes", "Login Memory
// KiB"), written beside it so that a later version can raise the cost. What the values mean is the
// login code's business (keys/login_verifier.h); here they are only read and written.

#include <cstdint>
#include <string>

#include "platform/secure_wipe.h"
#include "settings/stored_keys.h"

namespace tessaro {

class RegKey;
class UiSink;

struct StoredLogin {
  std::string verifier;    // "Login Key"
  std::string salt;        // hexadecimal; empty in the old form
  uint32_t passes = 0;     // 0 in the old form
  uint32_t memoryKiB = 0;  // 0 in the old form

  bool IsSalted() const { return verifier.starts_with(kSaltedLoginKeyPrefix); }
  bool operator==(const StoredLogin&) const = default;
};

// A login made for a new password: what the store keeps and the protection key the run holds.
struct NewLogin {
  StoredLogin stored;
  SecretBuffer key;
};

// Reads "Login Key" from the open "Passwords" key and, when it has the salted form, the salt and the
// cost (the old form has none of them). 0 after message 2037 when a value cannot be read.
int ReadStoredLogin(UiSink* owner, RegKey& key, StoredLogin* login);

// Writes "Login Key", "Login Salt", "Login Passes" and "Login Memory KiB" of a salted login. 0 after
// message 2035 at the first refused write.
int WriteStoredLogin(UiSink* owner, RegKey& key, const StoredLogin& login);

}  // namespace tessaro
