#pragma once
// The two views of a key in the Hex Code and key-file dialogs: 2 x K hexadecimal digits, or the K bytes
// as text (each byte one Windows-1252 character, up to the first zero byte). Keys travel between the
// dialogs as hexadecimal text; every result holds key material and is wiped with its buffer.

#include <cstdint>
#include <string_view>

#include "platform/secure_wipe.h"

namespace tessaro {

// The digits of `hex` (as typed, maybe fewer) completed with "0" to 2 x `keyLength`, uppercase; digits
// beyond that length are dropped.
SecretBuffer CompleteKeyHex(std::string_view hex, uint32_t keyLength);

// The text view of the key `hex` (completed first): its bytes up to the first zero byte, as UTF-8.
SecretBuffer KeyHexToText(std::string_view hex, uint32_t keyLength);

// The hexadecimal view of the UTF-8 text `text`: each character's Windows-1252 byte, at most
// `keyLength` of them, zero bytes after a shorter text.
SecretBuffer KeyTextToHex(std::string_view text, uint32_t keyLength);

}  // namespace tessaro
