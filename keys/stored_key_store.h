#pragma once
// The stored default keys in the "Passwords" section: saving one key, re-protecting all of them under a
// new login password, and writing their stored (protected) form to the program log. Only the
// user-interface thread calls these. Failures are reported the registry store's way (2035-2037).

#include <array>

#include "platform/secure_wipe.h"
#include "settings/stored_keys.h"

namespace tessaro {

class UiSink;
struct LogWorkFile;

// DefaultKeys: the plain default keys of the run, in the order of kStoredKeys.
using DefaultKeyTable = std::array<SecretBuffer, kStoredKeyCount>;

// "Save" of the Keys page: writes `plainKey` (hexadecimal) protected under the running `protectionKey`
// as the stored key of `keyId` and copies it into `defaultKeys`. The current stored value must be
// readable (else 2037). KeyId 3 and numbers outside 1-9 write nothing and succeed. A key or protection
// key of the wrong form is refused with 2035 and changes nothing.
int StoreDefaultKey(UiSink* owner, const SecretBuffer& plainKey, const SecretBuffer& protectionKey, int keyId,
                    DefaultKeyTable* defaultKeys);

// Re-protects every stored key under a new salted login of `newPassword` (fresh salt, the cost of new
// logins) and writes that login ("Login Key", "Login Salt", "Login Passes", "Login Memory KiB").
// `oldPassword` must verify against the stored login, of either form ("Wrong Login Key" captioned
// "RekeyStoredKeys()" otherwise). All of it is one transaction: after any failure (a value that cannot
// be read or decoded, a refused write) nothing has changed, so every stored key still opens with the
// password that "Login Key" verifies. On success `*newProtectionKey` (when given) receives the new
// protection key. DefaultKeys is not touched.
int RekeyStoredKeys(UiSink* owner, const SecretBuffer& newPassword, const SecretBuffer& oldPassword,
                    SecretBuffer* newProtectionKey = nullptr);

// Brings a stored login of the old form to the salted form, for the same password: RekeyStoredKeys
// with `runningPassword` as the old and the new password. On success `*protectionKey` becomes the new
// protection key; on failure (messages shown) it and the store stay as they were.
int UpgradeStoredLogin(UiSink* owner, const SecretBuffer& runningPassword, SecretBuffer* protectionKey);

// Appends "Login Key = ..." and then "<value> = <stored text>" for the ten stored keys, in the order of
// kStoredKeys, to `log` (nothing is appended when it is null). 0 at the first value that cannot be
// read or appended. Only the protected forms are written.
int LogStoredKeys(UiSink* owner, LogWorkFile* log);

}  // namespace tessaro
