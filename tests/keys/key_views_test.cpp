// The two views of a key: hexadecimal digits completed with "0", and text of Windows-1252 bytes up to
// the first zero byte.

#include <gtest/gtest.h>

#include "keys/key_views.h"

namespace tessaro {
namespace {

TEST(KeyViews, CompleteHexPadsCutsAndUppercases) {
  EXPECT_EQ(CompleteKeyHex("", 8).view(), "0000000000000000");
  EXPECT_EQ(CompleteKeyHex("abc", 8).view(), "ABC0000000000000");
  EXPECT_EQ(CompleteKeyHex("0123456789abcdef01", 8).view(), "0123456789ABCDEF");
  EXPECT_EQ(CompleteKeyHex("f", 56).size(), 112u);
}

TEST(KeyViews, TextAndHexConvertBothWays) {
  struct Case {
    const char* hex;
    const char* text;
  } cases[] = {
      {"6162630000000000", "abc"},
      {"E980000000000000", "\u00e9\u20ac"},  // Windows-1252 bytes, shown as their characters
      {"6100620000000000", "a"},             // the text ends at the first zero byte
      {"0000000000000000", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyHexToText(c.hex, 8).view(), c.text) << c.hex;
  }
  EXPECT_EQ(KeyTextToHex("abc", 8).view(), "6162630000000000");
  EXPECT_EQ(KeyTextToHex("\u00e9\u20ac", 8).view(), "E980000000000000");
  EXPECT_EQ(KeyTextToHex("abcdefghij", 8).view(), "6162636465666768");  // at most K characters
  EXPECT_EQ(KeyHexToText("61", 8).view(), "a");                         // completed first
}

}  // namespace
}  // namespace tessaro
