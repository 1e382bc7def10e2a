#pragma once
// The login password: its running form, the "Login Key" verifier that the registry keeps instead of the
// password, and what the OK buttons of the two login dialogs do. The password itself is never stored,
// logged or shown; messages name the operation only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/secure_wipe.h"

namespace tessaro {

class UiSink;

// The verifier: 32 uppercase hexadecimal digits.
inline constexpr size_t kLoginKeyDigits = 32;

// The running login password of a typed password (UTF-8): the bytes of its first 32 characters as
// uppercase hexadecimal, padded with "0" to 64 digits. The bytes are the Windows-1252 bytes of the
// characters when each of them has one (as keys typed on either system become the same bytes), else
// the UTF-8 bytes, cut to 32, so that no character is lost to a stand-in.
SecretBuffer MakeRunningLoginPassword(std::string_view typed);

// The "Login Key" of a running login password: H = RIPEMD-160 of its 32 bytes, and H bytes 0-7 and 8-15
// each enciphered as one block by two-key Triple DES (EDE) keyed with H bytes 0-15, as uppercase
// hexadecimal. Nothing when the input is not 64 hexadecimal digits.
std::optional<std::string> MakeLoginKey(const SecretBuffer& runningPassword);

// 1 when MakeLoginKey of the password equals `storedVerifier` exactly, else 0.
int VerifyLoginPassword(const SecretBuffer& runningPassword, std::string_view storedVerifier);

// OK of "Enter your Login Password": 1 with `*runningPassword` set when `typed` verifies; otherwise
// "Wrong Login Key" (2567) in an error box captioned "OnOK()", LastErrorCode 2567, and 0 (the dialog
// stays open and selects the field).
int AcceptEnteredLoginPassword(UiSink* owner, std::string_view typed, std::string_view storedVerifier,
                               SecretBuffer* runningPassword);

// OK of "Please choose your Login Password": the two entries (each cut to 32 characters) must agree
// (else 2569 captioned "OnOK()") and keep the first-run rules (else 2568 or 2572). 1 with
// `*runningPassword` set, else 0 and the dialog stays open.
int AcceptChosenLoginPassword(UiSink* owner, std::string_view password, std::string_view confirmation,
                              SecretBuffer* runningPassword);

}  // namespace tessaro
