#pragma once
// KeyId: the number (1 to 9) that names an algorithm-and-mode combination throughout the program, with
// its key length and the caption of the key dialogs. The same numbers name the stored default keys
// (settings/stored_keys.h) and the keys taken from key files. 3 is the initialisation vector.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

inline constexpr int kKeyIdVector = 3;
// The longest key (Blowfish), in bytes.
inline constexpr uint32_t kMaxKeyLength = 56;

// Key length in bytes: 8, 16, 24 or 56; 0 for a number outside 1 to 9.
uint32_t KeyLengthOf(int keyId);

// "Key Length: 56 Bytes", and "Key Length: 0 Byte" without a cipher: the key steps' and pages' line.
std::string KeyLengthText(uint32_t length);

// "DES ECB ( 8 Byte Key)", ... "BLOWFISH CBC (56 Byte Key)"; empty outside 1 to 9.
std::string_view KeyIdCaption(int keyId);

// The combination of the settings "Encryption Type" (1 DES, 2 Triple DES, 3 Blowfish), "Encryption Mode"
// (0 ECB, 1 CBC) and "Encryption Order" (0 EDE, 1 EEE; Triple DES only). 0 without encryption or for a
// value outside these ranges.
int KeyIdOf(uint32_t encryptionType, uint32_t mode, uint32_t order);

// The combination whose key decrypts an entry, from the encryption type (0 to 7, the KSV32 types
// included), cipher mode and order of its header: KSV32 DES I as DES, KSV32 DES II as Triple DES EDE ECB,
// KSV32 DES III as Triple DES EEE ECB. 0 when the entry needs no key (types 0 and 7) or the values are
// out of range.
int EntryKeyIdOf(uint32_t encryptionType, uint32_t mode, uint32_t order);

}  // namespace tessaro
