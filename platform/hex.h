#pragma once
// Hexadecimal text: how every key and initialisation vector travels between dialogs, settings and the
// cipher passes (two uppercase digits per byte, high nibble first).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessaro {

// 2 x bytes.size() uppercase digits. The text may hold key material: the caller wipes it when done.
// The value of a hexadecimal digit (either case), or -1.
int HexDigitValue(char c);

std::string BytesToHex(std::span<const uint8_t> bytes);

// Fills every byte of `out` from two characters of `text`, high nibble first. 0-9, a-f and A-F have
// their values; any other character, and any character missing past the end of `text`, counts as 0.
void HexToBytes(std::string_view text, std::span<uint8_t> out);

// True when `text` has an even length and only hexadecimal digits (either case); empty counts as valid.
bool IsHexString(std::string_view text);

}  // namespace tessaro
