#pragma once
// Wildcard patterns of the name filter, matched against a whole name, byte by byte:
//   *        any run of characters, the empty one included
//   ?        exactly one character
//   [set]    one character of the set: single characters and ranges "a-z" (a descending range "z-a"
//            means the same); "!" or "^" first inverts the set; "\" takes the next character literally
//   \c       the character c literally
// When the name is used up, what is left of the pattern must be empty or exactly one "*": "ab**" needs
// at least one more character after "ab". A malformed pattern ("[]", an unclosed set, a range ending at
// "]" or at the end, a "\" at the end) matches nothing. Ranges compare characters as signed bytes.

#include <string_view>

namespace tessaro {

bool MatchPattern(std::string_view pattern, std::string_view name);

}  // namespace tessaro
