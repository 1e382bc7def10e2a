/*
 * Translates encryption settings into key numbers, and key numbers into lengths and captions.
 * KeyIdOf computes a number from the settings, EntryKeyIdOf first reduces the additional entry
 * types to it or to a fixed number, and Find looks the number up in one table. Zero means no key
 * throughout, and the lookups accept it.
 */
#include "keys/key_ids.h"

#include <array>

namespace tessaro {
namespace {

struct KeyIdInfo {
  uint32_t length;
  std::string_view caption;
};

// The position is the key number minus 1, so the order must match the arithmetic in KeyIdOf.
constexpr std::array<KeyIdInfo, 9> kKeyIds = {{
    {8, "DES ECB ( 8 Byte Key)"},
    {8, "DES CBC ( 8 Byte Key)"},
    {8, "CBC IV  ( 8 Byte Key)"},
    {16, "DES3 ECB EDE (16 Byte Key)"},
    {16, "DES3 CBC EDE (16 Byte Key)"},
    {24, "DES3 ECB EEE (24 Byte Key)"},
    {24, "DES3 CBC EEE (24 Byte Key)"},
    {56, "BLOWFISH ECB (56 Byte Key)"},
    {56, "BLOWFISH CBC (56 Byte Key)"},
}};

const KeyIdInfo* Find(int keyId) {
  if (keyId < 1 || keyId > static_cast<int>(kKeyIds.size())) return nullptr;
  return &kKeyIds[static_cast<size_t>(keyId - 1)];
}

}  // namespace

std::string KeyLengthText(uint32_t length) {
  return length == 0 ? "Key Length: 0 Byte" : "Key Length: " + std::to_string(length) + " Bytes";
}

uint32_t KeyLengthOf(int keyId) {
  const KeyIdInfo* info = Find(keyId);
  return info ? info->length : 0;
}

std::string_view KeyIdCaption(int keyId) {
  const KeyIdInfo* info = Find(keyId);
  return info ? info->caption : std::string_view();
}

// Triple DES with order 1 and mode 1 gives 4 + 2 x 1 + 1 = 7. The order is ignored for types 1 and
// 3.
int KeyIdOf(uint32_t encryptionType, uint32_t mode, uint32_t order) {
  if (mode > 1) return 0;
  const int m = static_cast<int>(mode);
  switch (encryptionType) {
    case 1: return 1 + m;
    case 2: return order > 1 ? 0 : 4 + 2 * static_cast<int>(order) + m;
    case 3: return 8 + m;
    default: return 0;
  }
}

int EntryKeyIdOf(uint32_t encryptionType, uint32_t mode, uint32_t order) {
  switch (encryptionType) {
    case 1:
    case 2:
    case 3: return KeyIdOf(encryptionType, mode, order);
    case 4: return KeyIdOf(1, mode, 0);
    // Types 5 and 6 have a fixed number, whatever mode and order say.
    case 5: return 4;
    case 6: return 6;
    default: return 0;
  }
}

}  // namespace tessaro
