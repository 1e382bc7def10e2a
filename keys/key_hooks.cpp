/*
 * Gathers the login and key protection functions into one set of hooks; the default keys are
 * loaded during the call.
 */
#include "keys/key_hooks.h"

#include "keys/built_in_keys.h"
#include "keys/key_protection.h"
#include "keys/login_verifier.h"

namespace tessaro {

LoginHooks MakeKeyLoginHooks(UiSink* owner) {
  LoginHooks hooks;
  hooks.makeLogin = MakeNewLogin;
  hooks.protectKey = ProtectKey;
  hooks.unprotectKey = UnprotectKey;
  hooks.builtInKeys = LoadBuiltInKeys(owner);
  return hooks;
}

}  // namespace tessaro
