/*
 * Encodes bytes as base64 text, each three bytes becoming four digits and a shorter last group
 * being filled up with "=".
 */
#include "net/base64.h"

#include <cstdint>

namespace tessaro {

void AppendBase64(std::string_view bytes, std::string& out) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Where char is signed, the casts keep a byte such as 0xE4 from turning negative and indexing
    // past the table.
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // A single "M" (0x4D) gives digits 19 and 16, so "TQ==".
  uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
  if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
  out += kDigits[v >> 18];
  out += kDigits[v >> 12 & 63];
  out += rest == 2 ? kDigits[v >> 6 & 63] : '=';
  out += '=';
}

std::string Base64(std::string_view bytes) {
  std::string out;
  AppendBase64(bytes, out);
  return out;
}

}  // namespace tessaro
