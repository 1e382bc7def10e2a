#pragma once
// Base64 (RFC 4648) for MIME bodies and encoded header words.

#include <string>
#include <string_view>

namespace tessaro {

// Appends the base64 form of `bytes` to `out`, without line breaks.
void AppendBase64(std::string_view bytes, std::string& out);
std::string Base64(std::string_view bytes);

}  // namespace tessaro
