// Typed key and IV text to hexadecimal key material.

#include "crypto/typed_key.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/hex.h"
#include "platform/secure_wipe.h"

namespace tessaro {

std::string TypedTextToKeyHex(std::string_view typed, size_t length) {
  std::string ansi = TextToAnsiBytes(typed);
  std::vector<uint8_t> bytes(length, 0);
  // Cuts a long text and leaves the zeros after a short one: "abc" with length 8 becomes
  // "6162630000000000".
  std::copy_n(reinterpret_cast<const uint8_t*>(ansi.data()), std::min(ansi.size(), length), bytes.begin());
  std::string hex = BytesToHex(bytes);
  // Both intermediates hold the key as plain bytes, so they are wiped before their memory is
  // released.
  SecureWipe(ansi);
  SecureWipe(bytes.data(), bytes.size());
  return hex;
}

}  // namespace tessaro
