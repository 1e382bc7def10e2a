#pragma once
// The engine half of the test-vector dialog: 1,024 bytes (128 blocks) enciphered or deciphered in
// memory with the cipher and mode of a KeyId, from and to hexadecimal text.

#include <cstddef>
#include <string>
#include <string_view>

#include "crypto/file_cipher.h"

namespace tessaro {

class UiSink;

inline constexpr size_t kTestVectorBytes = 1024;

// KeyId: DES ECB 1, DES CBC 2, Triple DES EDE ECB 4, EDE CBC 5, EEE ECB 6, EEE CBC 7, Blowfish ECB 8,
// Blowfish CBC 9 (3 is the IV and names no cipher).
// Key bytes of a KeyId: 8, 16, 24 or 56; 0 for a KeyId that names no cipher.
size_t KeyIdKeyLength(int keyId);

// Converts the source text (plainHex when encrypting, cipherHex when decrypting; completed with "0"
// digits to 2,048, any other character counting as 0) to 1,024 bytes, processes all 128 blocks with
// the key (split as for the file passes) and, for a CBC KeyId, the IV as the first chaining value, and
// replaces the other text with the 2,048-digit result. des1024 takes KeyId 1, 2, 4, 5, 6 and 7,
// bf1024 8 and 9; any other KeyId returns 0 and changes nothing. Without memory for the work buffer:
// 2008 captioned "des1024()" (logged and shown) or "bf1024()" (shown only).
int des1024(UiSink* owner, std::string& plainHex, std::string& cipherHex, std::string_view ivHex,
            std::string_view keyHex, int keyId, CipherDirection direction);
int bf1024(UiSink* owner, std::string& plainHex, std::string& cipherHex, std::string_view ivHex,
           std::string_view keyHex, int keyId, CipherDirection direction);

}  // namespace tessaro
