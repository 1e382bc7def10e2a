/*
 * Keeps the protected default keys in the registry consistent with the login that protects them.
 * Saving one key is a single write, while changing the login rewrites every key and the login
 * itself inside one transaction. In both, the caller's in-memory copy changes only after the store
 * has accepted the new values, so memory and store do not drift apart on failure. Logging reads
 * the same values back as stored and never deciphers them.
 */
#include "keys/stored_key_store.h"

#include <cerrno>
#include <string>

#include "keys/key_ids.h"
#include "keys/key_protection.h"
#include "keys/login_verifier.h"
#include "log/log_file.h"
#include "platform/errors.h"
#include "platform/report.h"
#include "resources/message_ids.h"
#include "settings/registry_store.h"
#include "settings/stored_login.h"

namespace tessaro {
namespace {

// A value that could not be computed fails like a refused write.
int RefuseWrite(UiSink* owner, std::string_view valueName, long error) {
  // The error is an argument because the callers differ: EINVAL for a value that could not be
  // computed, the store's own error for a failed commit.
  return ReportFailure(owner, kMsgSetValue, "SetRegValue()", {Arg(RegKeyPath(kRootSettings, valueName)), Arg(error)});
}

// A value that was read but does not have the form of a stored key.
int RefuseStoredValue(UiSink* owner, std::string_view valueName) {
  // The read itself succeeded, so there is no system error to show and the number is 0.
  return ReportFailure(owner, kMsgQueryValue, "QueryRegValue()", {Arg(RegKeyPath(kRootSettings, valueName)), Arg(0L)});
}

// The one slot of a KeyId that has an editor; null for 3 (two vectors, never edited) and unknown numbers.
const StoredKeySlot* EditableSlot(int keyId, size_t* index) {
  // Tested before the lookup, so the vector KeyId never reaches it and `*index` keeps the caller's
  // value.
  if (keyId == kKeyIdVector) return nullptr;
  *index = StoredKeyIndex(keyId);
  return *index < kStoredKeyCount ? &kStoredKeys[*index] : nullptr;
}

}  // namespace

int StoreDefaultKey(UiSink* owner, const SecretBuffer& plainKey, const SecretBuffer& protectionKey, int keyId,
                    DefaultKeyTable* defaultKeys) {
  size_t index = 0;
  const StoredKeySlot* slot = EditableSlot(keyId, &index);
  if (!slot) {
    LastErrorCode = 0;
    return 1;
  }
  RegKey key;
  if (!OpenRegKey(owner, &key, kRootSettings, kPasswordsSection, RegAccess::Full)) return 0;
  std::string current;
  // Read only to prove that the stored value is readable; the text itself is not used.
  if (!QueryRegText(owner, key, kRootSettings, slot->valueName, slot->bufferSize(), &current)) return 0;
  // Computed before the write, so a key of the wrong form is refused while the old value still
  // stands.
  const auto stored = ProtectKey(protectionKey, plainKey, keyId);
  if (!stored) return RefuseWrite(owner, slot->valueName, EINVAL);
  if (!SetRegText(owner, key, kRootSettings, slot->valueName, *stored)) return 0;
  // Copied only after the write succeeded; a refused write leaves the run on the key that is still
  // stored.
  if (defaultKeys) (*defaultKeys)[index] = plainKey;
  key.Flush();
  LastErrorCode = 0;
  return 1;
}

int RekeyStoredKeys(UiSink* owner, const SecretBuffer& newPassword, const SecretBuffer& oldPassword,
                    SecretBuffer* newProtectionKey) {
  RegKey key;
  if (!OpenRegKey(owner, &key, kRootSettings, kPasswordsSection, RegAccess::Full)) return 0;
  // Every write below lands together or not at all; the destructor rolls back after a failure.
  RegKeyTransaction transaction(key);
  if (!transaction.active()) {
    return ReportFailure(owner, kMsgOpenKey, "OpenRegKey()", {Arg(key.path()), Arg(long{key.db()->error()})});
  }
  // Keys deciphered with any other password than the verified one would be rewritten as garbage.
  StoredLogin current;
  // Read inside the transaction that rewrites the keys, so the login that is verified belongs to
  // the same update.
  if (!ReadStoredLogin(owner, key, &current)) return 0;
  const std::optional<SecretBuffer> oldKey = OpenStoredLogin(oldPassword, current);
  if (!oldKey) return ShowFailure(owner, kMsgWrongLoginKey, "RekeyStoredKeys()");
  // Made once, before the loop: each call draws a fresh salt, and all keys must be protected under
  // the one login that is written at the end.
  std::optional<NewLogin> login = MakeNewLogin(newPassword);
  if (!login) return RefuseWrite(owner, kLoginKeyValue, EINVAL);

  for (const StoredKeySlot& slot : kStoredKeys) {
    std::string stored;
    if (!QueryRegText(owner, key, kRootSettings, slot.valueName, slot.bufferSize(), &stored)) return 0;
    // Each key goes from the old protection to the new one within one turn of the loop, so only
    // one plain key is held at a time. The slot's KeyId goes into both steps.
    const auto plain = UnprotectKey(*oldKey, stored, slot.keyId);
    if (!plain) return RefuseStoredValue(owner, slot.valueName);
    const auto again = ProtectKey(login->key, *plain, slot.keyId);
    if (!again) return RefuseWrite(owner, slot.valueName, EINVAL);
    if (!SetRegText(owner, key, kRootSettings, slot.valueName, *again)) return 0;
  }
  // Without this write in the same transaction the keys would be under a protection key that the
  // stored login does not yield.
  if (!WriteStoredLogin(owner, key, login->stored)) return 0;
  if (!transaction.Commit()) return RefuseWrite(owner, kPasswordsSection, key.db()->error());
  key.Flush();
  // Handed out only after the commit. On an earlier return the caller still holds the key that
  // matches the unchanged store.
  if (newProtectionKey) *newProtectionKey = std::move(login->key);
  LastErrorCode = 0;
  return 1;
}

int UpgradeStoredLogin(UiSink* owner, const SecretBuffer& runningPassword, SecretBuffer* protectionKey) {
  // The password stays the same but the protection key does not, because the new login has its own
  // salt and form; callers must go on with the key received here.
  return RekeyStoredKeys(owner, runningPassword, runningPassword, protectionKey);
}

int LogStoredKeys(UiSink* owner, LogWorkFile* log) {
  RegKey key;
  if (!OpenRegKey(owner, &key, kRootSettings, kPasswordsSection, RegAccess::Read)) return 0;
  // With a null log the value is still read, so the call then only checks that every value is
  // readable.
  auto logValue = [&](std::string_view name, uint32_t bufferSize) {
    std::string stored;
    if (!QueryRegText(owner, key, kRootSettings, name, bufferSize, &stored)) return false;
    return !log || AddMsgToLog(owner, log, std::string(name) + " = " + stored) != 0;
  };
  if (!logValue(kLoginKeyValue, kLoginKeyBufferSize)) return 0;
  // Lines appended before a failing value stay in the log; nothing takes them back.
  for (const StoredKeySlot& slot : kStoredKeys) {
    if (!logValue(slot.valueName, slot.bufferSize())) return 0;
  }
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
