#pragma once
// How a key or IV typed as text becomes cipher material, for the whole program: each character's
// Windows-1252 byte is one byte, the text is limited to `length` characters, and a shorter text is
// followed by zero bytes up to `length`. No hashing or other derivation is applied. The result is the
// hexadecimal text (2 x length uppercase digits) that keys and IVs travel as between the wizards, the
// stored defaults, the key files and the passes (which turn it back into bytes with HexToBytes).

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaro {

// `typed` is UTF-8 as the user interface delivers it. The result holds key material: the caller wipes
// it (SecureWipe) when done.
std::string TypedTextToKeyHex(std::string_view typed, size_t length);

}  // namespace tessaro
