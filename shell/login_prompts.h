#pragma once
// The dialog hooks of the settings model for the GUI: "Please choose your Login Password" at the first
// run and "Enter your Login Password" at start-up and for the "Login" commands, over the login code.

#include "settings/login_hooks.h"

namespace tessaro::ui {

// Sets the two dialog hooks of `hooks`. The dialogs are owned by the window of the GUI owner that the
// model passes (top-level for any other owner).
void SetLoginDialogHooks(LoginHooks* hooks);

}  // namespace tessaro::ui
