#pragma once
// The login password: its running form and what the OK buttons of the two login dialogs do. The
// registry keeps a verifier instead of the password (keys/login_verifier.h); the password itself is
// never stored, logged or shown, and messages name the operation only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/secure_wipe.h"
#include "settings/stored_login.h"

namespace tessaro {

class UiSink;

// The running login password of a typed password (UTF-8): the bytes of its first 32 characters as
// uppercase hexadecimal, padded with "0" to 64 digits. The bytes are the Windows-1252 bytes of the
// characters when each of them has one (as keys typed on either system become the same bytes), else
// the UTF-8 bytes, cut to 32, so that no character is lost to a stand-in.
SecretBuffer MakeRunningLoginPassword(std::string_view typed);

// OK of "Enter your Login Password": 1 with `*protectionKey` set to the key of the stored default keys
// when `typed` verifies against `stored`; otherwise "Wrong Login Key" (2567) in an error box captioned
// "OnOK()", LastErrorCode 2567, and 0 (the dialog stays open and selects the field). A stored login of
// the old form is upgraded on the way (UpgradeStoredLogin); when that fails, its messages have been
// shown, the store is as it was and the login goes on with the old form's key.
int AcceptEnteredLoginPassword(UiSink* owner, std::string_view typed, const StoredLogin& stored,
                               SecretBuffer* protectionKey);

// OK of "Please choose your Login Password": the two entries (each cut to 32 characters) must agree
// (else 2569 captioned "OnOK()") and keep the first-run rules (else 2568 or 2572). 1 with
// `*runningPassword` set, else 0 and the dialog stays open.
int AcceptChosenLoginPassword(UiSink* owner, std::string_view password, std::string_view confirmation,
                              SecretBuffer* runningPassword);

}  // namespace tessaro
