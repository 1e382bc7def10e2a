// The Keys settings page's key buffers and CheckKeys.

#include <gtest/gtest.h>

#include <string>

#include "keys/key_entry.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

// Checks the buffer behind a key field and the comparison of a key with its confirmation. A
// KeyEntryBuffer keeps its bytes between calls: Load fills it from hexadecimal, ReadKey writes the
// typed text and a zero byte over what is there and returns the leading bytes as hexadecimal, and
// FieldText turns the bytes back into UTF-8. The result of ReadKey therefore depends on what the
// buffer held before, which the cases here fix on purpose.
TEST(KeyEntryBuffer, ReadsTypedTextOverWhatTheBufferHeld) {
  struct Case {
    const char* name;
    const char* loaded;  // hexadecimal put in by "Defaults" before typing; empty: a cleared buffer
    std::string typed;
    uint32_t keyLength;
    const char* key;
  };
  const Case cases[] = {
      {"a longer text is cut to the key length", "", "123456789", 8, "3132333435363738"},
      {"a short text is followed by a zero byte and the earlier bytes", "A1A2A3A4A5A6A7A8", "abcde", 8,
       "616263646500A7A8"},
      {"after a clear the rest is zeros", "", "ab", 8, "6162000000000000"},
      {"an empty text keeps the bytes after the zero", "A1A2A3A4A5A6A7A8", "", 8, "00A2A3A4A5A6A7A8"},
      {"Windows-1252 characters are one byte each", "", "\xE2\x82\xAC\xC3\xA9", 8, "80E9000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyEntryBuffer buffer;
    // Clearing comes first so that a case with an empty `loaded` starts from zeros.
    buffer.Clear();
    buffer.Load(c.loaded);
    EXPECT_EQ(buffer.ReadKey(c.typed, c.keyLength).view(), c.key);
  }
}

TEST(KeyEntryBuffer, AFullBlowfishKeyLeavesItsZeroInsideTheBuffer) {
  KeyEntryBuffer buffer;
  // 114 digits are 57 bytes of FF, one more than the key. The 60 typed characters are cut to 56,
  // and the closing zero must replace the FF at index 56 without reaching the returned key.
  buffer.Load(std::string(114, 'F'));
  const SecretBuffer key = buffer.ReadKey(std::string(60, 'k'), 56);
  std::string expected;
  for (int i = 0; i < 56; ++i) expected += "6B";
  EXPECT_EQ(key.view(), expected);
  EXPECT_EQ(buffer.bytes()[56], 0);
}

TEST(KeyEntryBuffer, FieldShowsTheBufferUpToItsFirstZeroAsUtf8) {
  KeyEntryBuffer buffer;
  buffer.Load("41E98042004343");
  // The literal is split because "\xACB" would be read as one hexadecimal escape.
  EXPECT_EQ(buffer.FieldText().view(),
            "A\xC3\xA9\xE2\x82\xAC"
            "B");
  buffer.Clear();
  EXPECT_EQ(buffer.FieldText().view(), "");
}

TEST(CheckKeys, ComparesKeyAndConfirmationOnlyWhenConfirmationIsOn) {
  struct Case {
    const char* name;
    const char* key;
    const char* confirmation;
    bool confirmPassword;
    int result;
  };
  const Case cases[] = {
      {"equal entries", "secret12", "secret12", true, 1},
      {"different entries", "secret12", "secret13", true, 0},
      {"confirmation off takes any confirmation", "secret12", "other", false, 1},
      {"entries equal in their first 8 characters", "secret12-a", "secret12-b", true, 1},
  };
  // With a key length of 8, "secret12-a" and "secret12-b" are both cut to "secret12" before they
  // are compared, so they match.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingSink sink;
    KeyEntryBuffer key;
    KeyEntryBuffer confirm;
    SecretBuffer keyHex;
    EXPECT_EQ(CheckKeys(&sink, c.key, key, c.confirmation, confirm, 8, c.confirmPassword, &keyHex), c.result);
    if (c.result) {
      EXPECT_EQ(keyHex.view(), "7365637265743132");
      EXPECT_TRUE(sink.infos.empty());
    } else {
      EXPECT_TRUE(keyHex.empty());
      ASSERT_EQ(sink.infos.size(), 1u);
      EXPECT_EQ(sink.infos[0].caption, "CheckKeys()");
      EXPECT_EQ(sink.infos[0].text, "Keys do not match");
    }
  }
}

}  // namespace
}  // namespace tessaro
