/*
 * Converts a key between its hexadecimal and its text view. The way to text first completes the
 * digits, so that the conversion to bytes has a full key to work on. A key with a zero byte inside
 * loses the rest in the text view, so going there and back can change it.
 */
#include "keys/key_views.h"

#include <algorithm>
#include <string>

#include "crypto/typed_key.h"
#include "keys/key_entry.h"
#include "keys/key_protection.h"
#include "platform/hex.h"

namespace tessaro {

// For an 8-byte key "a1b" becomes "A1B0000000000000". Characters other than a to f are copied
// unchanged, not checked.
SecretBuffer CompleteKeyHex(std::string_view hex, uint32_t keyLength) {
  const size_t digits = 2 * size_t{keyLength};
  SecretBuffer out(digits);
  std::fill_n(out.data(), digits, static_cast<uint8_t>('0'));
  const std::string_view kept = hex.substr(0, std::min(hex.size(), digits));
  std::transform(kept.begin(), kept.end(), out.data(),
                 [](char c) { return static_cast<uint8_t>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c); });
  return out;
}

SecretBuffer KeyHexToText(std::string_view hex, uint32_t keyLength) {
  SecretBuffer bytes(keyLength);
  HexToBytes(CompleteKeyHex(hex, keyLength).view(), std::span(bytes.data(), bytes.size()));
  return BytesToFieldText(std::span<const uint8_t>(bytes.data(), bytes.size()));
}

SecretBuffer KeyTextToHex(std::string_view text, uint32_t keyLength) {
  return TakeSecretText(TypedTextToKeyHex(text, keyLength));
}

}  // namespace tessaro
