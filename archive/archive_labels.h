#pragma once
// Names and display labels of the type codes stored in entry headers.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

// "No Encryption", "DES I", "DES III", "BlowFish", "KSV32 DES I", "KSV32 DES II", "KSV32 DES III",
// "KSV32 XOR" for codes 0 to 7; empty for any other code.
std::string_view EncryptionTypeName(uint32_t code);

// The contents view's label of an encryption code and cipher mode (0 ECB, 1 CBC): "--------",
// "DES-ECB", "DES3-CBC", "BF-ECB", "DES2-ECB", "XOR" ... Codes 0 and 4 to 7 ignore the mode. Empty for
// a code above 7 or a mode other than 0 and 1 with codes 1 to 3: no label exists for them.
std::string_view EncryptionLabel(uint32_t code, uint32_t mode);

// "---", "ZIP", "LHA", "LZW", "ZOO" for codes 0 to 4; empty for any other code.
std::string_view CompressionLabel(uint32_t code);

// " Compression: No Compression" or " Compression: ZIP" (2203) for a compression type.
std::string CompressionText(uint32_t compressionType);

// " Encryption: ..." of control 2202 for type, mode and order: " Encryption: BlowFish CBC",
// " Encryption: No Encryption" ...
std::string EncryptionText(uint32_t type, uint32_t mode, uint32_t order);

// The job page's description of the decryption of an entry's type, mode and order: " Decryption: DES I
// ECB", " Decryption: DES III CBC EEE", " Decryption: No Decryption" ...
std::string DecryptionText(uint32_t type, uint32_t mode, uint32_t order);

}  // namespace tessaro
