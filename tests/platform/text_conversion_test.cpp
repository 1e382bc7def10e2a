/*
 * Covers the two text conversions: bytes to and from hex digits, and UTF-8 text to and from
 * Windows-1252 bytes. Tables pin down the odd inputs, and a round trip over the byte values shows
 * that each direction undoes the other.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/hex.h"

namespace tessaro {
namespace {

TEST(Hex, BytesBecomeUppercaseDigitsHighNibbleFirst) {
  const std::vector<uint8_t> bytes = {0x0A, 0xFF, 0x00, 0x9C};
  EXPECT_EQ(BytesToHex(bytes), "0AFF009C");
  EXPECT_EQ(BytesToHex({}), "");
}

TEST(Hex, TextBecomesBytesWithNonDigitsAsZero) {
  struct Case {
    const char* text;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"0AFF", {0x0A, 0xFF}}, {"0aff", {0x0A, 0xFF}},   {"0g", {0x00}},
      {"g1", {0x01}},         {"zz7F", {0x00, 0x7F}},   {"A", {0xA0}},  // missing digits past the end count as 0
      {"", {0x00, 0x00}},     {"123456", {0x12, 0x34}},                 // only 2 x count characters are read
  };
  // The size of the output decides how many bytes are made, not the length of the text. The 0xEE
  // filling reveals a byte that was never written, which a zero filling would hide.
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.expected.size(), 0xEE);
    HexToBytes(c.text, out);
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

TEST(Hex, RoundTripOfEveryByteValue) {
  std::array<uint8_t, 256> all{};
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  std::array<uint8_t, 256> back{};
  HexToBytes(BytesToHex(all), back);
  EXPECT_EQ(back, all);
}

// An empty text counts as valid. Signs and blanks, which number parsers often accept, do not.
TEST(Hex, IsHexStringNeedsEvenLengthAndDigitsOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"", true}, {"00", true}, {"aBcDeF0129", true}, {"0", false}, {"0g", false}, {"0 ", false}, {"-1", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsHexString(text), valid) << text;
}

// A valid character without a Windows-1252 byte gives one '?', however many bytes it takes in
// UTF-8. Malformed input gives one '?' per byte instead: two for the overlong form, three for the
// surrogate.
TEST(AnsiText, TypedTextBecomesWindows1252Bytes) {
  const std::pair<const char*, std::string> cases[] = {
      {"Secret 123", "Secret 123"},
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xE4\xF6\xFC\xDF"},  // äöüß
      {"\xE2\x82\xAC", "\x80"},                                  // €
      {"\xC5\xB8", "\x9F"},                                      // Ÿ
      {"\xC2\x81", "\x81"},                                      // undefined byte keeps its value
      {"\xC2\x80", "?"},                                         // a C1 control with a byte taken by €
      {"\xE4\xB8\xAD", "?"},                                     // CJK: no byte
      {"\xF0\x9F\x94\x91", "?"},                                 // emoji: one character, one '?'
      {"a\xFF"
       "b",
       "a?b"},                  // invalid UTF-8 byte
      {"\xC3", "?"},            // truncated sequence
      {"\xC0\xAF", "??"},       // overlong form
      {"\xED\xA0\x80", "???"},  // surrogate
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(TextToAnsiBytes(text), expected) << text;
}

// In "\xE4rger" the first byte would open a three-byte UTF-8 sequence, but 'r' cannot continue
// one. The name is therefore no UTF-8 and its byte is read as Windows-1252.
TEST(AnsiText, NamesThatAreNotUtf8AreTakenAsWindows1252) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\dir\\a.txt", "C:\\dir\\a.txt"},
      {"/home/\xC3\xA4.txt", "/home/\xC3\xA4.txt"},      // valid UTF-8 stays
      {"C:\\\xE4rger.txt", "C:\\\xC3\xA4rger.txt"},      // ä
      {"\x80\x9F\x81", "\xE2\x82\xAC\xC5\xB8\xC2\x81"},  // €, Ÿ, undefined 0x81
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(AnsiNameToUtf8(name), expected) << name;
}

TEST(AnsiText, EveryWindows1252ByteRoundTrips) {
  std::string all;
  // Starts at 1 to leave out NUL. The bytes from 0x80 up make the whole string invalid as UTF-8,
  // so it is really converted and not passed through.
  for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
  const std::string utf8 = AnsiNameToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(TextToAnsiBytes(utf8), all);
}

}  // namespace
}  // namespace tessaro
