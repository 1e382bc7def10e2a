/*
 * Checks the numbered message texts and the printf-like formatting that fills them. Sample texts
 * are compared exactly, while scans over number ranges enforce rules for the whole main table,
 * such as the conversions a text may use. The extractor's own texts are built into a second table
 * here and compared with the main one. Some texts are lists with NUL between the entries, so
 * lengths have to be carried along everywhere: code that stops at the first NUL would see only the
 * first entry.
 */
#include "resources/messages.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {
namespace {

using namespace std::string_view_literals;

// The extractor program's own texts, read from the same kind of include file as the main table.
struct TextEntry {
  int id;
  std::string_view text;
};
// sizeof - 1 drops only the closing NUL and keeps those inside the text; building the view from
// the pointer alone would stop at the first. This works for string literals only, as sizeof of a
// pointer would give the pointer's size.
#define TESSARO_MESSAGE(name, id, text) TextEntry{id, std::string_view(text, sizeof(text) - 1)},
constexpr TextEntry kExtractorTexts[] = {
#include "resources/extractor_message_texts.inc"
};
#undef TESSARO_MESSAGE

// Searches from the start, so it does not depend on the order of the table. An unknown number
// gives an empty text, which the last check of the ExtractorTexts test uses.
std::string_view ExtractorText(int id) {
  for (const auto& e : kExtractorTexts) {
    if (e.id == id) return e.text;
  }
  return {};
}

// Entries of a list text (combo-box entries, file-dialog filter pairs), separated by NUL.
std::vector<std::string> SplitEntries(std::string_view text) {
  // NUL separates entries and does not end them: "a\0b" gives two, an empty text gives one empty
  // entry, and a NUL at the end would add an empty one.
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\0', start);
    // Without a further NUL the rest of the text is the last entry, and the loop ends after
    // storing it.
    out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

struct TextCase {
  int id;
  // The cases use the sv suffix so that the length, embedded NULs included, comes from the
  // literal.
  std::string_view text;
};

class MessageTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(MessageTextTable, TextIsExact) {
  const TextCase& c = GetParam();
  std::string_view got = MessageText(c.id);
  // Compared apart from the text because a lost NUL or cut list is easier to see in the numbers.
  EXPECT_EQ(got.size(), c.text.size()) << "message " << c.id;
  EXPECT_EQ(got, c.text) << "message " << c.id;
}

// The lambda turns the number into the test's name, such as Message1717. Test names must be
// unique, so a number can appear only once in this list.
INSTANTIATE_TEST_SUITE_P(
    Representative, MessageTextTable,
    ::testing::Values(
        TextCase{1001, "Tessaro for Windows 98"sv}, TextCase{1112, "Settings"sv}, TextCase{1700, "Wi&zards"sv},
        TextCase{1609, "Compression"sv},
        TextCase{1717, "Tessaro for Windows 98 Files (*.ksv98)\0*.ksv98\0All Files (*.*)\0*.*"sv},
        TextCase{1818, "All Files (*.*)\0*.*"sv},
        TextCase{1889, "Please give me a filename for logging informations"sv}, TextCase{1941, "Ask\0Add\0Overwrite"sv},
        TextCase{1947, "%ld Bytes of %ld Bytes received at %ld Bytes/Sec "sv},
        TextCase{1948, "%s: Read-Only item skipped"sv},
        TextCase{2000, "%s : CreateFile(write) failed for %s with errno %ld"sv},
        TextCase{2005, "%s : Time- out interval for thread %d elapsed and the thread state is still unsignaled"sv},
        TextCase{2010, "%s : GetFileSize() failed  with errno %ld"sv},
        TextCase{2014, "%s : CreateFile(read) failed for %s with errno %ld"sv},
        TextCase{2037, "%s : RegQueryKeyEx() failed for key %s with errno %ld ! Loading default application value !"sv},
        TextCase{2044, "%s : InternetReadFile() failed for '%ul' bytes with errno %ld"sv},
        TextCase{2550, "%s : calc_headersum() failed for headersum %u"sv},
        TextCase{2558, "%s : Size of random data file %s hast to be greater than 7 bytes!"sv},
        TextCase{2559, "%s : CRC error (%x != %x) -> corruption of %s or wrong key !"sv},
        TextCase{2567, "Wrong Login Key"sv}, TextCase{2579, "%s : You must enter at least one recipient."sv}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return "Message" + std::to_string(info.param.id); });

TEST(MessageText, FilterTextKeepsItsEmbeddedSeparators) {
  std::string_view filter = MessageText(kMsgLogFileFilter);
  // 17 + 5 + 15 + 3 characters for the four entries and 3 separators make 43.
  EXPECT_EQ(filter.size(), 43u);
  EXPECT_EQ(SplitEntries(filter), (std::vector<std::string>{"Log Files (*.LOG)", "*.log", "All Files (*.*)", "*.*"}));
}

TEST(MessageText, ListTextsSplitIntoTheirEntries) {
  struct ListCase {
    int id;
    std::vector<std::string> entries;
  };
  // The vectors are compared entry by entry, so a changed order fails as well as a changed word.
  const ListCase cases[] = {
      {1935, {"Nothing", "Summary", "All"}},
      {1936,
       {"No Encryption", "DES I", "DES III", "BlowFish", "KSV32 XOR", "KSV32 DES I", "KSV32 DES II", "KSV32 DES III"}},
      {1940, {"Ask", "Never", "Always", "Newer", "Older"}},
      {1942, {"Minimal", "Maximal", "None (Files Only)", "Complete"}},
      {1943, {"Retain original file time", "Set to today's date/time"}},
      {1945, {"Lowest", "Normal", "Highest"}},
      {1708, {"Encryption Filelist (*.enc)", "*.enc", "All Files (*.*)", "*.*"}},
      {1815, {"Key Files (*.KEY)", "*.key", "All Files (*.*)", "*.*"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitEntries(MessageText(c.id)), c.entries) << "text " << c.id;
  }
}

TEST(MessageText, NumbersWithoutTextGiveAnEmptyText) {
  // 2581 means "aborted" and has no text; 2048 and 2998 are command/control numbers; 1601 is not used.
  for (int id : {-1, 0, 999, 1000, 1601, 2048, 2581, 2998, 9999}) {
    EXPECT_TRUE(MessageText(id).empty()) << "number " << id;
  }
}

TEST(MessageText, EveryTextUsesOnlySupportedConversions) {
  int present = 0;
  // Tries each number in the range and skips those without a text, so new texts in it are checked
  // without touching the test.
  for (int id = 1000; id < 3000; ++id) {
    std::string_view t = MessageText(id);
    if (t.empty()) continue;
    ++present;
    // A NUL at either end would make an empty first or last entry in a list.
    EXPECT_NE(t.front(), '\0') << id;
    EXPECT_NE(t.back(), '\0') << id;
    // For every '%' the scan passes over flags, width and precision, then at most one 'l', and
    // must land on one of the letters s, d, u, x or X. In "%04ld" it passes "04" and "l" and stops
    // at "d".
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] != '%') continue;
      size_t j = i + 1;
      if (j < t.size() && t[j] == '%') {
        // Steps over the second '%', which would otherwise be taken for the start of a conversion.
        i = j;
        continue;
      }
      while (j < t.size() && std::string_view("-+ #0123456789.").find(t[j]) != std::string_view::npos) ++j;
      if (j < t.size() && t[j] == 'l') ++j;
      // Has to be an ASSERT: the next check reads t[j], which must lie inside the text.
      ASSERT_LT(j, t.size()) << "dangling % in text " << id;
      EXPECT_NE(std::string_view("sduxX").find(t[j]), std::string_view::npos)
          << "conversion '" << t[j] << "' in text " << id;
      i = j;
    }
  }
  // If the table were empty, each number would be skipped and the loop would pass without checking
  // anything.
  EXPECT_GT(present, 0);
}

TEST(MessageText, FailureTextsStartWithTheOperationField) {
  for (int id = 2000; id < 2100; ++id) {
    std::string_view t = MessageText(id);
    if (t.empty()) continue;
    // The first argument of a failure text is the name of the operation, so callers can put it
    // first whatever the number. Texts that lack the field would shift all arguments by one.
    EXPECT_EQ(t.substr(0, 5), "%s : ") << "message " << id;
  }
}

TEST(ExtractorTexts, AreSortedAndHoldTheirOwnProductNameAndLists) {
  for (size_t i = 1; i < std::size(kExtractorTexts); ++i) {
    // Strictly less, so a number that occurs twice fails too.
    EXPECT_LT(kExtractorTexts[i - 1].id, kExtractorTexts[i].id);
  }
  EXPECT_EQ(ExtractorText(1001), "Tessaro for Windows 98 SFX");
  EXPECT_EQ(SplitEntries(ExtractorText(1942)),
            (std::vector<std::string>{"Restore minimal relative folder structure",
                                      "Restore maximal relative folder structure",
                                      "Don't restore folder structure (files only)"}));
  EXPECT_EQ(SplitEntries(ExtractorText(1944)),
            (std::vector<std::string>{"Ask for action to take", "Never overwrite", "Always overwrite",
                                      "Overwrite if existing item is newer", "Overwrite if existing item is older"}));
  // The file-time choices are the same in both programs.
  EXPECT_EQ(ExtractorText(kMsgFileTimeChoices), MessageText(kMsgFileTimeChoices));
  // The main table has a text for 2000, but the extractor's table does not.
  EXPECT_TRUE(ExtractorText(2000).empty());
}

struct FormatCase {
  const char* name;
  std::string_view format;
  std::vector<MessageArg> args;
  // What FormatText() must return; missing arguments count as an empty text or 0, and extra ones
  // are ignored.
  std::string expected;
};

// FormatText takes an initializer list; build one of up to four arguments from a case.
std::string FormatWith(std::string_view format, const std::vector<MessageArg>& a) {
  // The length of an initializer list is fixed when compiling, so each count needs its own call.
  // The default branch reads four arguments; a fifth in a case would be dropped silently.
  switch (a.size()) {
    case 0: return FormatText(format, {});
    case 1: return FormatText(format, {a[0]});
    case 2: return FormatText(format, {a[0], a[1]});
    case 3: return FormatText(format, {a[0], a[1], a[2]});
    default: return FormatText(format, {a[0], a[1], a[2], a[3]});
  }
}

// The size of the conversion decides, not that of the argument: -1 under %u is cut to 32 bits and
// gives 4294967295, while %lu keeps 4294967296. A width pads but never cuts. In the clock case, 9
// and 5 are padded with blanks and 7 and 3 with zeros, giving " 9 50703".
TEST(FormatText, Conversions) {
  const FormatCase cases[] = {
      {"text", "[%s]", {Arg("abc")}, "[abc]"},
      {"empty text", "[%s]", {Arg("")}, "[]"},
      {"right-aligned width", "[%10s]", {Arg("abc")}, "[       abc]"},
      {"left-aligned width", "[%-6s]", {Arg("ab")}, "[ab    ]"},
      {"width smaller than text", "[%2s]", {Arg("abcdef")}, "[abcdef]"},
      {"signed long", "%ld", {Arg(-123456789L)}, "-123456789"},
      {"signed int", "%d", {Arg(-5)}, "-5"},
      {"unsigned long keeps 64 bits", "%lu", {Arg(4294967296ULL)}, "4294967296"},
      {"unsigned int is 32 bits", "%u", {Arg(-1)}, "4294967295"},
      {"hex of a CRC", "%x", {Arg(0xDEADBEEFu)}, "deadbeef"},
      {"upper hex with zero padding", "%08X", {Arg(0xBEEFu)}, "0000BEEF"},
      {"hex of a negative int is 32 bits", "%x", {Arg(-1)}, "ffffffff"},
      {"zero-padded build number", "Version: %s.%04ld", {Arg("1.0"), Arg(7L)}, "Version: 1.0.0007"},
      {"blank-padded clock digits", "%2d%2d%02d%02d", {Arg(9), Arg(5), Arg(7), Arg(3)}, " 9 50703"},
      {"percent sign", "100%% of %s", {Arg("x")}, "100% of x"},
      {"lone percent at the end", "100%", {}, "100%"},
      {"missing text", "[%s]", {}, "[]"},
      {"missing number", "[%ld|%x]", {}, "[0|0]"},
      {"extra argument ignored", "%s", {Arg("a"), Arg("b"), Arg(3L)}, "a"},
      {"no conversion", "plain", {Arg("unused")}, "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatWith(c.format, c.args), c.expected) << c.name;
  }
}

TEST(FormatText, KeepsEmbeddedNulOfTheFormat) {
  // The suffix makes the format 4 characters long: 'a', NUL and "%s". The conversion behind the
  // NUL must still be filled.
  std::string out = FormatText("a\0%s"sv, {Arg("b")});
  EXPECT_EQ(out, std::string("a\0b", 3));
}

struct MessageCase {
  int id;
  std::vector<MessageArg> args;
  // A std::string built from a bare literal would end at the first NUL, so the case for the list
  // text 1815 gives its length, 43, explicitly.
  std::string expected;
};

// The counterpart of FormatWith() for texts chosen by number, with the same limit of four
// arguments.
std::string FormatMessageWith(int id, const std::vector<MessageArg>& a) {
  switch (a.size()) {
    case 0: return FormatMessage(id, {});
    case 1: return FormatMessage(id, {a[0]});
    case 2: return FormatMessage(id, {a[0], a[1]});
    case 3: return FormatMessage(id, {a[0], a[1], a[2]});
    default: return FormatMessage(id, {a[0], a[1], a[2], a[3]});
  }
}

TEST(FormatMessage, FormatsNumberedTexts) {
  const MessageCase cases[] = {
      {2000,
       {Arg("encode()"), Arg("/tmp/out.ksv98"), Arg(13L)},
       "encode() : CreateFile(write) failed for /tmp/out.ksv98 with errno 13"},
      {2010, {Arg("WipeFile()"), Arg(5L)}, "WipeFile() : GetFileSize() failed  with errno 5"},
      {2012, {Arg("add()"), Arg(2UL), Arg(22L)}, "add() : SetFilePointer() failed for position 2 with errno 22"},
      {2013,
       {Arg("extract()"), Arg("/tmp/a"), Arg("/home/b"), Arg(28L)},
       "extract() : CopyFile() failed for /tmp/a to /home/b with errno 28"},
      {2559,
       {Arg("extract()"), Arg(0xDEADBEEFu), Arg(0x1234u), Arg("/o/f.txt")},
       "extract() : CRC error (deadbeef != 1234) -> corruption of /o/f.txt or wrong key !"},
      // "%ul" is a %u conversion followed by the letter l, as in C.
      {2044,
       {Arg("DownloadInternetFile()"), Arg(4096UL), Arg(12L)},
       "DownloadInternetFile() : InternetReadFile() failed for '4096l' bytes with errno 12"},
      {2568, {Arg("OnOK()"), Arg(6), Arg(32)}, "OnOK() : Key length must be in the range of (6 - 32) characters !"},
      {1947, {Arg(2048L), Arg(8192L), Arg(1024L)}, "2048 Bytes of 8192 Bytes received at 1024 Bytes/Sec "},
      {1948, {Arg("notes.txt")}, "notes.txt: Read-Only item skipped"},
      {1815, {}, std::string("Key Files (*.KEY)\0*.key\0All Files (*.*)\0*.*", 43)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatMessageWith(c.id, c.args), c.expected) << "message " << c.id;
  }
}

// 2581 has no text, so there is no field for the argument and the result stays empty.
TEST(FormatMessage, UnknownNumberFormatsAsEmpty) { EXPECT_EQ(FormatMessage(2581, {Arg("x()")}), ""); }

}  // namespace
}  // namespace tessaro
