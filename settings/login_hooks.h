#pragma once
// Where the login password and the stored-key protection plug into the settings model. The model
// never sees a typed password: only the running login password (the fixed-length form the login code
// makes of it) and texts derived from it. Each hook may be left empty: an empty dialog hook counts as
// cancelled, an empty computing hook as a failure.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/secure_wipe.h"
#include "settings/stored_keys.h"

namespace tessaro {

class UiSink;

struct LoginHooks {
  // "Please choose your Login Password" (first run): the running login password of the chosen
  // password, or nothing when the user cancels.
  std::function<std::optional<SecretBuffer>(UiSink* owner)> chooseLoginPassword;

  // "Enter your Login Password": asks until the typed password verifies against `verifier` (the stored
  // "Login Key") or the user cancels. The running login password when it verified, else nothing.
  std::function<std::optional<SecretBuffer>(UiSink* owner, std::string_view verifier)> enterLoginPassword;

  // The "Login Key" verifier of a running login password; nothing when the input is malformed.
  std::function<std::optional<std::string>(const SecretBuffer& runningPassword)> makeLoginKey;

  // A plain key (hexadecimal) in its stored form under the running login password, and back; nothing
  // when an input has the wrong length or is not hexadecimal.
  std::function<std::optional<std::string>(const SecretBuffer& runningPassword, const SecretBuffer& plainKey,
                                           int keyId)>
      protectKey;
  std::function<std::optional<SecretBuffer>(const SecretBuffer& runningPassword, std::string_view storedKey, int keyId)>
      unprotectKey;

  // The built-in default keys, plain hexadecimal, in the order of kStoredKeys.
  std::array<SecretBuffer, kStoredKeyCount> builtInKeys;
};

}  // namespace tessaro
