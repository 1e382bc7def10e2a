#pragma once
// The rules a login password must satisfy, and how the login fields take a typed password: at most
// its first 32 characters. Texts are UTF-8; a byte that is not part of a valid UTF-8 character counts
// as one character.

#include <cstddef>
#include <string_view>

#include "settings/settings_record.h"

namespace tessaro {

class UiSink;

inline constexpr size_t kLoginPasswordMaxChars = 32;

// The first 32 characters of `typed` (all of it when shorter).
std::string_view LoginPasswordText(std::string_view typed);

// Number of characters of `text`.
size_t CountCharacters(std::string_view text);

// The rules of the first-run choice: the length rule as built in (on, at least 6), the character rule
// off because the stored values are not loaded yet.
PasswordPolicy FirstRunPasswordPolicy();

// 1 when `password` (cut to its first 32 characters) keeps `rules`. Otherwise shows the message of the
// first broken rule in an error box captioned `operation` ("OnOK()" or "OnChange()"), not logged:
// 2568 when it is shorter than the minimum length, 2572 when it has fewer characters other than the
// letters A-Z and a-z than required; sets LastErrorCode to that number and returns 0. The message
// names the operation, never the password.
int CheckPasswordPolicy(UiSink* owner, std::string_view password, const PasswordPolicy& rules,
                        std::string_view operation);

}  // namespace tessaro
