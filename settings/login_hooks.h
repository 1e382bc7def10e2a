#pragma once
// Where the login password and the stored-key protection plug into the settings model. The model
// never sees a typed password: at the first run it gets the running login password (the fixed-length
// form the login code makes of it) and turns it into a stored login at once; after that it holds only
// the running protection key, the key the stored default keys are protected with. Each hook may be left
// empty: an empty dialog hook counts as cancelled, an empty computing hook as a failure.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/secure_wipe.h"
#include "settings/stored_keys.h"
#include "settings/stored_login.h"

namespace tessaro {

class UiSink;

struct LoginHooks {
  // "Please choose your Login Password" (first run): the running login password of the chosen
  // password, or nothing when the user cancels.
  std::function<std::optional<SecretBuffer>(UiSink* owner)> chooseLoginPassword;

  // "Enter your Login Password": asks until the typed password verifies against `stored` (the stored
  // login read from "Passwords") or the user cancels. The running protection key when it verified, else
  // nothing. A stored login of the old form is brought to the salted form on the way.
  std::function<std::optional<SecretBuffer>(UiSink* owner, const StoredLogin& stored)> enterLoginPassword;

  // A new stored login (fresh salt) for a running login password, with its protection key; nothing when the
  // input is malformed or the derivation fails.
  std::function<std::optional<NewLogin>(const SecretBuffer& runningPassword)> makeLogin;

  // A plain key (hexadecimal) in its stored form under the running protection key, and back; nothing when an
  // input has the wrong length or is not hexadecimal.
  std::function<std::optional<std::string>(const SecretBuffer& protectionKey, const SecretBuffer& plainKey, int keyId)>
      protectKey;
  std::function<std::optional<SecretBuffer>(const SecretBuffer& protectionKey, std::string_view storedKey, int keyId)>
      unprotectKey;

  // The built-in default keys, plain hexadecimal, in the order of kStoredKeys.
  std::array<SecretBuffer, kStoredKeyCount> builtInKeys;
};

}  // namespace tessaro
