// The readers of the update server's files: the information file is taken only in its exact six-line
// form, and the news text is cut at its limit; files that cannot be read are reported.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "net/update_info.h"
#include "net/update_news.h"
#include "platform/errors.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

// These are the values kLines holds in text form. The parser test compares the two directly, so a
// change to one needs the same change in the other.
const UpdateInfo kSample{"http://updates.example/news.txt", "http://updates.example/setup.exe", 1234, 915148800};

struct InfoCase {
  const char* name;
  // This is a std::string rather than a C string because one row holds a NUL byte, and the text
  // must keep its full length.
  std::string text;
  bool valid;
};

// The last line has no line end on purpose: the rows below append their own endings, or none. The
// text has six lines and says Entries=6, so the count includes the Entries line itself.
const std::string kLines =
    "Entries=6\r\nFile=files_u\r\nNews=http://updates.example/news.txt\r\n"
    "Inst=http://updates.example/setup.exe\r\nVersion=1234\r\nDate=915148800";

// Changes the first match only. `from` must occur in the text: otherwise find returns npos and
// std::string::replace throws std::out_of_range, so a mistyped pattern stops the test instead of
// passing the text on unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: it would match at each position and the loop would not
// end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::vector<InfoCase> InfoCases() {
  // The address is nothing but the letter a, so the rows using it test length alone: exactly
  // kUpdateAddressMaxLength characters are accepted and one more is refused.
  const std::string longest(kUpdateAddressMaxLength, 'a');
  // Numbers are tested at the edge of 32 bits: 4294967295 is accepted and 4294967296 is refused.
  // The cut file with Entries=3 really has three lines, so a matching count does not make up for
  // missing values. The NUL row passes the length 9 explicitly, since a plain literal would end
  // after "ne".
  return {
      {"crlf lines", kLines + "\r\n", true},
      {"lf lines", ReplaceAll(kLines, "\r\n", "\n"), true},
      {"no end of last line", kLines, true},
      {"blank lines after", kLines + "\r\n\r\n\n", true},
      {"largest numbers", Replace(Replace(kLines, "1234", "4294967295"), "915148800", "0"), true},
      {"longest address", Replace(kLines, "http://updates.example/news.txt", longest), true},
      {"count below the lines", Replace(kLines, "Entries=6", "Entries=5"), false},
      {"count above the lines", Replace(kLines, "Entries=6", "Entries=7"), false},
      {"count matches a cut file", "Entries=3\r\nFile=x\r\nNews=http://n\r\n", false},
      {"seventh value", kLines + "\r\nMore=1\r\n", false},
      {"number too large", Replace(kLines, "1234", "4294967296"), false},
      {"signed number", Replace(kLines, "1234", "-1"), false},
      {"number with text", Replace(kLines, "1234", "12a"), false},
      {"empty number", Replace(kLines, "1234", ""), false},
      {"address too long", Replace(kLines, "http://updates.example/news.txt", longest + "a"), false},
      {"two words", Replace(kLines, "setup.exe", "setup .exe"), false},
      {"empty address", Replace(kLines, "http://updates.example/setup.exe", ""), false},
      {"lines swapped", Replace(Replace(kLines, "News=", "XXXX="), "Inst=", "News="), false},
      {"key case", Replace(kLines, "Version=", "version="), false},
      {"blank before key", Replace(kLines, "Date=", " Date="), false},
      {"line two without key", Replace(kLines, "File=files_u", "=files_u"), false},
      {"line two without value", Replace(kLines, "File=files_u", "File="), false},
      {"line two without equals", Replace(kLines, "File=files_u", "files_u"), false},
      {"blank line inside", Replace(kLines, "\r\nNews=", "\r\n\r\nNews="), false},
      {"lone CR as line end", Replace(kLines, "\r\nInst=", "\rInst="), false},
      {"NUL in address", Replace(kLines, "news.txt", std::string("ne\0ws.txt", 9)), false},
      {"empty file", "", false},
  };
}

TEST(UpdateInfoTest, ParsesOnlyTheExactForm) {
  for (const InfoCase& c : InfoCases()) {
    // Starts with old values, so that a refused text must be seen to clear them and not merely to
    // leave them alone.
    UpdateInfo info{"old", "old", 1, 1};
    EXPECT_EQ(ParseUpdateInfo(c.text, info), c.valid) << c.name;
    if (c.valid) {
      EXPECT_FALSE(info.empty()) << c.name;
      // The accepted rows carry no expected values. Instead the result is formatted and parsed
      // again, and both must agree; the comparison with kSample after the loop pins down the
      // actual values.
      UpdateInfo again;
      EXPECT_TRUE(ParseUpdateInfo(FormatUpdateInfo(info), again)) << c.name;
      EXPECT_EQ(again, info) << c.name;
    } else {
      EXPECT_TRUE(info.empty()) << c.name;
    }
  }
  UpdateInfo info;
  ASSERT_TRUE(ParseUpdateInfo(kLines, info));
  EXPECT_EQ(info, kSample);
}

// A file of exactly the limit is read whole; one byte more and it is not an information file, where a
// read of the first 2,048 bytes alone would have taken a cut address.
TEST(UpdateInfoTest, ReadsFilesUpToTheLimitSilentlyRejectingLonger) {
  test::TempDir dir;
  const std::string base = FormatUpdateInfo(kSample);
  // Line feeds can serve as padding because blank lines after the last value are accepted. The
  // formatted sample must be no longer than the limit, or the unsigned subtraction would wrap
  // round.
  const std::string padded = base + std::string(kUpdateInfoMaxBytes - base.size(), '\n');
  ASSERT_EQ(padded.size(), kUpdateInfoMaxBytes);
  struct Case {
    const char* name;
    std::string text;
    int result;
  } cases[] = {
      {"valid", base, 1},
      {"exactly the limit", padded, 1},
      {"one byte over", padded + "\n", 0},
      {"invalid", Replace(base, "Entries=6", "Entries=2"), 0},
  };
  for (const Case& c : cases) {
    test::RecordingSink sink;
    UpdateInfo info{"old", "old", 1, 1};
    // A leftover code that the reader has to reset to 0, also when it refuses the content: a
    // malformed file gives result 0 but is no error.
    LastErrorCode = 99;
    EXPECT_EQ(ReadInetFile(&sink, dir.Write("files_u.txt", c.text), info), c.result) << c.name;
    EXPECT_EQ(info, c.result ? kSample : UpdateInfo()) << c.name;
    EXPECT_TRUE(sink.errors.empty()) << c.name;
    EXPECT_EQ(LastErrorCode, 0u) << c.name;
  }
}

TEST(UpdateFilesTest, UnreadableFilesAreReported) {
  test::TempDir dir;
  const std::string missing = dir.File("missing.txt");
  // Opening a folder for reading succeeds on Linux and the read then fails with errno 21 (EISDIR),
  // which reaches the read error without a damaged disk or special rights.
  mkdir(dir.File("folder").c_str(), 0755);  // opens, but reading it fails
  struct Case {
    const char* name;
    std::string path;
    // One code serves both readers, as they report the same failure alike; only the function name
    // and the number of bytes in the message differ.
    int code;
    std::string info;
    std::string news;
  } cases[] = {
      {"missing", missing, 2014, "ReadInetFile() : CreateFile(read) failed for " + missing + " with errno 2",
       "GetNewsFromFile() : CreateFile(read) failed for " + missing + " with errno 2"},
      {"folder", dir.File("folder"), 2007, "ReadInetFile() : ReadFile() failed for 2048 bytes with errno 21",
       "GetNewsFromFile() : ReadFile() failed for 8192 bytes with errno 21"},
  };
  for (const Case& c : cases) {
    // Both readers write to the same sink, so the order of the two calls below decides that
    // errors[0] is the information file's and errors[1] the news file's.
    test::RecordingSink sink;
    UpdateInfo info{"old", "old", 1, 1};
    EXPECT_EQ(ReadInetFile(&sink, c.path, info), 0) << c.name;
    EXPECT_TRUE(info.empty()) << c.name;
    EXPECT_EQ(LastErrorCode, static_cast<uint32_t>(c.code)) << c.name;
    std::string news = "old";
    EXPECT_EQ(GetNewsFromFile(&sink, c.path, news), 0) << c.name;
    EXPECT_EQ(news, "") << c.name;
    EXPECT_EQ(LastErrorCode, static_cast<uint32_t>(c.code)) << c.name;
    // Stops the test here if a message is missing, since the lines below index into the list.
    ASSERT_EQ(sink.errors.size(), 2u) << c.name;
    EXPECT_EQ(sink.errors[0].caption, "ReadInetFile()");
    EXPECT_EQ(sink.errors[0].text, c.info);
    EXPECT_EQ(sink.errors[1].caption, "GetNewsFromFile()");
    EXPECT_EQ(sink.errors[1].text, c.news);
  }
}

// The text comes back byte for byte, whatever it holds, up to the cut.
TEST(UpdateNewsTest, ShowsTheTextUnchangedCutAtTheLimit) {
  test::TempDir dir;
  std::string body;
  // Runs at least 100 bytes past the limit. The line numbers make the text differ from place to
  // place, so a block read twice or left out would show in the comparison.
  for (int i = 0; body.size() < kNewsMaxBytes + 100; ++i) body += "Line " + std::to_string(i) + "\r\n";
  body[7] = '\0';
  body[9] = '\xff';
  struct Case {
    const char* name;
    size_t size;
  } cases[] = {{"empty", 0}, {"short", 40}, {"one under", kNewsMaxBytes - 1}, {"exactly", kNewsMaxBytes},
               {"one over", kNewsMaxBytes + 1}, {"far over", body.size()}};
  for (const Case& c : cases) {
    test::RecordingSink sink;
    std::string news = "old";
    LastErrorCode = 99;
    // The result is 1 for an empty file and for a cut text too: neither counts as a failure.
    ASSERT_EQ(GetNewsFromFile(&sink, dir.Write("news.txt", body.substr(0, c.size)), news), 1) << c.name;
    // One byte over the limit gives exactly kNewsMaxBytes bytes, the same as a file of just that
    // size.
    EXPECT_EQ(news, body.substr(0, std::min(c.size, kNewsMaxBytes))) << c.name;
    EXPECT_EQ(LastErrorCode, 0u) << c.name;
    EXPECT_TRUE(sink.errors.empty()) << c.name;
  }
}

}  // namespace
}  // namespace tessaro
