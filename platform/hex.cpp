/*
 * Converts between bytes and hexadecimal text. HexDigitValue decides what a digit is for both the
 * lenient HexToBytes and the strict IsHexString.
 */
#include "platform/hex.h"

namespace tessaro {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string BytesToHex(std::span<const uint8_t> bytes) {
  std::string text(bytes.size() * 2, '0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return text;
}

void HexToBytes(std::string_view text, std::span<uint8_t> out) {
  auto nibble = [&text](size_t pos) {
    const int v = pos < text.size() ? HexDigitValue(text[pos]) : -1;
    return static_cast<uint8_t>(v < 0 ? 0 : v);
  };
  // The size of out sets the length, not the text: "ABC" into two bytes gives 0xAB and 0xC0, and
  // surplus characters are ignored.
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<uint8_t>(nibble(2 * i) << 4 | nibble(2 * i + 1));
  }
}

bool IsHexString(std::string_view text) {
  if (text.size() % 2 != 0) return false;
  for (char c : text) {
    if (HexDigitValue(c) < 0) return false;
  }
  return true;
}

}  // namespace tessaro
