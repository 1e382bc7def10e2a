#pragma once
// Windows-1252 ("ANSI") text. Key and IV text typed by the user becomes bytes through Windows-1252, so
// that keys typed on either system decrypt the same archives; entry names read from archives that are
// not valid UTF-8 were written on Windows and are taken as Windows-1252.

#include <string>
#include <string_view>

namespace tessaro {

// The Windows-1252 byte of every character of the UTF-8 text `text` (ASCII unchanged). A character
// that Windows-1252 cannot represent, and any byte that is not valid UTF-8, becomes '?' (0x3F): no
// look-alike substitution, so two different keys never turn into the same bytes by a guess.
// U+0081, U+008D, U+008F, U+0090 and U+009D map to the byte of the same value, so that AnsiNameToUtf8
// and this conversion are each other's inverse. The result may hold key material: the caller wipes it.
std::string TextToAnsiBytes(std::string_view text);

// `name` unchanged when it is valid UTF-8, else every byte converted from Windows-1252 to UTF-8 (the
// five bytes Windows-1252 leaves undefined become the control characters of the same value).
std::string AnsiNameToUtf8(std::string_view name);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace tessaro
