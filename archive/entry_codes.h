#pragma once
// Checks of the encryption and compression codes an entry header carries.

#include <cstdint>
#include <string_view>

namespace tessaro {

class UiSink;

// Non-zero for encryption codes 0 to 6. A higher code shows (not logs) 2551 with the entry name as
// given and returns 0; LastErrorCode is left as it was.
int ValidEncryptionType(UiSink* owner, std::string_view entryName, uint32_t code);

// Non-zero for compression codes 0 and 1; otherwise shows 2552 like ValidEncryptionType.
int ValidCompressionType(UiSink* owner, std::string_view entryName, uint32_t code);

}  // namespace tessaro
