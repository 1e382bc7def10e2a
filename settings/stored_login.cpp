/*
 * Moves the stored login between the open registry key and a StoredLogin record, reading the
 * verifier first because its prefix decides whether a salt and cost are read too.
 */
#include "settings/stored_login.h"

#include "settings/registry_store.h"

namespace tessaro {

int ReadStoredLogin(UiSink* owner, RegKey& key, StoredLogin* login) {
  // Collected in a local record, so a failed read leaves the caller's login unchanged.
  StoredLogin read;
  if (!QueryRegText(owner, key, kRootSettings, kLoginKeyValue, kLoginKeyBufferSize, &read.verifier)) return 0;
  if (read.IsSalted()) {
    if (!QueryRegText(owner, key, kRootSettings, kLoginSaltValue, kLoginSaltBufferSize, &read.salt) ||
        !QueryRegNumber(owner, key, kRootSettings, kLoginPassesValue, &read.passes) ||
        !QueryRegNumber(owner, key, kRootSettings, kLoginMemoryValue, &read.memoryKiB)) {
      return 0;
    }
  }
  *login = std::move(read);
  return 1;
}

// The values go out in this order, and the first failure stops the rest.
int WriteStoredLogin(UiSink* owner, RegKey& key, const StoredLogin& login) {
  return SetRegText(owner, key, kRootSettings, kLoginKeyValue, login.verifier) &&
         SetRegText(owner, key, kRootSettings, kLoginSaltValue, login.salt) &&
         SetRegNumber(owner, key, kRootSettings, kLoginPassesValue, login.passes) &&
         SetRegNumber(owner, key, kRootSettings, kLoginMemoryValue, login.memoryKiB);
}

}  // namespace tessaro
