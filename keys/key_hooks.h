#pragma once
// The settings model's computing hooks (settings/login_hooks.h) filled from the login and key
// protection code, with the built-in default keys. The two dialog hooks are left empty for the GUI or
// the command line to set.

#include "settings/login_hooks.h"

namespace tessaro {

class UiSink;

// `owner` receives the messages about the user's default-keys file (keys/built_in_keys.h).
LoginHooks MakeKeyLoginHooks(UiSink* owner);

}  // namespace tessaro
