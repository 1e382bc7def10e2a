// Protection of the stored keys under the running protection key, and the KeyId table.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "keys/key_ids.h"
#include "keys/key_protection.h"

namespace tessaro {
namespace {

// A protection key: the one the old form derived from "secret" (RIPEMD-160 bytes 0-15 of its bytes
// padded with zero bytes to 32), so that the known answer below was computed independently.
const SecretBuffer kSecret("1738618654E8FF3921E6FB8B3A895CB9");

std::string Hex(const SecretBuffer& s) { return std::string(s.view()); }

// A key of `keyId`'s length with bytes 0x01, 0x02, ...
SecretBuffer SampleKey(int keyId) {
  std::string hex;
  for (uint32_t i = 0; i < KeyLengthOf(keyId); ++i) {
    static const char* digits = "0123456789ABCDEF";
    hex += digits[(i + 1) >> 4 & 0xF];
    hex += digits[(i + 1) & 0xF];
  }
  return SecretBuffer(hex);
}

TEST(KeyProtection, RoundTripsEveryKeyId) {
  for (int keyId = 1; keyId <= 9; ++keyId) {
    SCOPED_TRACE(keyId);
    const SecretBuffer plain = SampleKey(keyId);
    const auto stored = ProtectKey(kSecret, plain, keyId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 2 * KeyLengthOf(keyId));
    EXPECT_NE(*stored, Hex(plain));
    const auto back = UnprotectKey(kSecret, *stored, keyId);
    ASSERT_TRUE(back);
    EXPECT_EQ(Hex(*back), Hex(plain));
  }
}

// Computed independently: the key as a two-key Triple DES key in EDE order, every block on its own.
TEST(KeyProtection, MatchesTheKnownAnswer) {
  const auto stored = ProtectKey(kSecret, SecretBuffer("0123456789ABCDEFFEDCBA9876543210"), 4);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, "A7FE6ADE147468158E05E56E1A8FE139");
}

TEST(KeyProtection, AcceptsLowerCaseAndWritesUpperCase) {
  const auto stored = ProtectKey(kSecret, SecretBuffer("0123456789abcdeffedcba9876543210"), 4);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, "A7FE6ADE147468158E05E56E1A8FE139");
  std::string lower = *stored;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto back = UnprotectKey(kSecret, lower, 4);
  ASSERT_TRUE(back);
  EXPECT_EQ(Hex(*back), "0123456789ABCDEFFEDCBA9876543210");
}

TEST(KeyProtection, AWrongKeyGivesAnotherKeyWithoutFailing) {
  const SecretBuffer other("E8BF439ABCF4C641BDEFCBE1A780841B");
  const auto stored = ProtectKey(kSecret, SampleKey(8), 8);
  ASSERT_TRUE(stored);
  const auto back = UnprotectKey(other, *stored, 8);
  ASSERT_TRUE(back);
  EXPECT_NE(Hex(*back), Hex(SampleKey(8)));
}

TEST(KeyProtection, RefusesInputsOfTheWrongForm) {
  struct Case {
    const char* name;
    std::string password;
    std::string key;
    int keyId;
  };
  const std::string goodPassword(kSecret.view());
  const Case cases[] = {
      {"protection key too short", goodPassword.substr(2), "0123456789ABCDEF", 1},
      {"protection key too long", goodPassword + "00", "0123456789ABCDEF", 1},
      {"a running login password instead", std::string(64, '0'), "0123456789ABCDEF", 1},
      {"protection key not hexadecimal", "G" + goodPassword.substr(1), "0123456789ABCDEF", 1},
      {"key too short", goodPassword, "0123456789ABCD", 1},
      {"key of another KeyId", goodPassword, "0123456789ABCDEF", 4},
      {"key not hexadecimal", goodPassword, "0123456789ABCDEX", 2},
      {"KeyId 0", goodPassword, "0123456789ABCDEF", 0},
      {"KeyId 10", goodPassword, "0123456789ABCDEF", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ProtectKey(SecretBuffer(c.password), SecretBuffer(c.key), c.keyId));
    EXPECT_FALSE(UnprotectKey(SecretBuffer(c.password), c.key, c.keyId));
  }
}

TEST(KeyIds, LengthsCaptionsAndCombinations) {
  const uint32_t lengths[] = {0, 8, 8, 8, 16, 16, 24, 24, 56, 56, 0};
  for (int keyId = 0; keyId <= 10; ++keyId) EXPECT_EQ(KeyLengthOf(keyId), lengths[keyId]) << keyId;
  EXPECT_EQ(KeyIdCaption(3), "CBC IV  ( 8 Byte Key)");
  EXPECT_EQ(KeyIdCaption(6), "DES3 ECB EEE (24 Byte Key)");
  EXPECT_EQ(KeyIdCaption(9), "BLOWFISH CBC (56 Byte Key)");
  EXPECT_EQ(KeyIdCaption(10), "");

  struct Case {
    uint32_t type, mode, order;
    int keyId;
  };
  const Case cases[] = {
      {1, 0, 1, 1}, {1, 1, 0, 2}, {2, 0, 0, 4}, {2, 1, 0, 5}, {2, 0, 1, 6}, {2, 1, 1, 7},
      {3, 0, 1, 8}, {3, 1, 0, 9}, {0, 1, 1, 0}, {4, 0, 0, 0}, {1, 2, 0, 0}, {2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyIdOf(c.type, c.mode, c.order), c.keyId) << c.type << " " << c.mode << " " << c.order;
  }
  // Entry headers add the KSV32 types: 4 DES I, 5 DES II, 6 DES III, 7 XOR (no key).
  const Case entries[] = {{1, 1, 0, 2}, {2, 1, 1, 7}, {3, 0, 0, 8}, {4, 0, 0, 1}, {5, 0, 0, 4},
                          {6, 0, 0, 6}, {7, 0, 0, 0}, {0, 0, 0, 0}, {8, 0, 0, 0}};
  for (const Case& c : entries) {
    EXPECT_EQ(EntryKeyIdOf(c.type, c.mode, c.order), c.keyId) << c.type << " " << c.mode << " " << c.order;
  }
}

}  // namespace
}  // namespace tessaro
