/*
 * Checks how an entry's stored name becomes an output path. The skip count is the number of
 * leading characters to drop from the name: the first tests compute it for one list of names, for
 * a single name and for whole groups of archives. The path tests then pass a name, a skip count
 * and a folder mode to EntryOutputPath and expect either a path or a refusal with one message.
 * Names come with Windows or native separators, and the skip counts in the path table are given by
 * hand, so that counts which do not fit the name are covered too.
 */
#include "archive/extract_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/paths.h"
#include "resources/messages.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

using test::RecordingSink;

struct MinimalCase {
  std::vector<std::string_view> names;
  // Empty when the names share no folder, which is different from a skip of 0.
  std::optional<uint32_t> skip;
};

class MinimalSkip : public ::testing::TestWithParam<MinimalCase> {};

TEST_P(MinimalSkip, IsTheSharedWholeFolder) { EXPECT_EQ(MinimalSkipCount(GetParam().names), GetParam().skip); }

INSTANTIATE_TEST_SUITE_P(
    Names, MinimalSkip,
    ::testing::Values(MinimalCase{{"C:\\data\\a\\x.txt", "C:\\data\\b\\y.txt"}, 8},
                      MinimalCase{{"/home/u/a/x", "/home/u/b/y"}, 8},
                      // One name keeps its own last folder: only what lies above it is dropped.
                      MinimalCase{{"/home/u/a/x"}, 8},
                      // A shared text that ends inside a folder name is cut back to the whole folder.
                      MinimalCase{{"C:\\data\\ab\\x", "C:\\data\\a\\y"}, 8},
                      MinimalCase{{"C:\\x.txt", "C:\\data\\y"}, 3},
                      MinimalCase{{"\\\\srv\\share\\d\\x", "\\\\srv\\share\\e\\y"}, 12},
                      MinimalCase{{"C:\\x", "D:\\y"}, std::nullopt}, MinimalCase{{"x.txt"}, std::nullopt},
                      MinimalCase{{}, std::nullopt}));

TEST(MaximalSkip, DropsTheRootOrTheShareBackslashes) {
  // A drive root counts three characters and a single leading separator one. For a share only the
  // two backslashes go, so the server and share names stay as folders.
  const std::pair<std::string_view, uint32_t> cases[] = {{"C:\\a\\b", 3}, {"\\\\srv\\s\\x", 2}, {"/home/x", 1},
                                                         {"\\x", 1},      {"rel\\x", 0},        {"", 0}};
  for (const auto& [name, skip] : cases) EXPECT_EQ(MaximalSkipCount(name), skip) << name;
}

TEST(ComputeSkipCounts, CoversEveryEntryOfEveryArchive) {
  // The minimal count is taken over both archives together: all three names share "C:\data\", 8
  // characters. The second archive alone would give 10, as its single name would lose "C:\data\c\"
  // as well.
  std::vector<OutputGroup> groups{{"one.ksv98", {{"C:\\data\\a\\x.txt"}, {"C:\\data\\b\\y.txt"}}},
                                  {"two.ksv98", {{"C:\\data\\c\\z.txt"}}}};
  const std::pair<uint32_t, std::vector<uint32_t>> cases[] = {{kFolderMinimal, {8, 8, 8}},
                                                              {kFolderMaximal, {3, 3, 3}},
                                                              {kFolderNone, {10, 10, 10}},
                                                              {kFolderComplete, {0, 0, 0}}};
  for (const auto& [mode, skips] : cases) {
    // The same groups are used for each mode, so every call must overwrite the counts left by the
    // one before.
    ComputeSkipCounts(mode, groups);
    EXPECT_EQ((std::vector<uint32_t>{groups[0].inputs[0].skipCount, groups[0].inputs[1].skipCount,
                                     groups[1].inputs[0].skipCount}),
              skips)
        << "mode " << mode;
  }
  // Without a shared folder Minimal falls back to Maximal, entry by entry.
  std::vector<OutputGroup> apart{{"a", {{"C:\\x"}, {"/y/z"}}}};
  // "C:\x" loses its drive root, 3 characters, and "/y/z" its leading slash, 1.
  ComputeSkipCounts(kFolderMinimal, apart);
  EXPECT_EQ(apart[0].inputs[0].skipCount, 3u);
  EXPECT_EQ(apart[0].inputs[1].skipCount, 1u);
}

struct PathCase {
  const char* what;
  uint32_t mode;
  std::string_view name;
  uint32_t skip;
  const char* path;  // expected output path, or nullptr when refused
  // Read only when path is null; accepted names carry 0 here.
  int message;       // the refusal's message
};

class EntryPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(EntryPath, StaysInsideTheOutputFolderOrIsRefused) {
  const PathCase& c = GetParam();
  RecordingSink sink;
  LastErrorCode = 1234;
  const auto path = EntryOutputPath(&sink, "extract()", "/out", c.name, c.skip, c.mode);
  EXPECT_EQ(LastErrorCode.load(), 1234u) << "the refusal does not stop the job";
  if (c.path) {
    ASSERT_TRUE(path.has_value()) << c.what;
    EXPECT_EQ(*path, c.path) << c.what;
    EXPECT_TRUE(sink.errors.empty()) << c.what;
  } else {
    // The path is dereferenced only when the check fails, as the streamed text is not evaluated
    // otherwise, so an empty result is not touched.
    EXPECT_FALSE(path.has_value()) << c.what << ": " << *path;
    ASSERT_EQ(sink.errors.size(), 1u) << c.what;
    EXPECT_EQ(sink.errors[0].caption, "extract()");
    // The message shows the name as stored, before anything is skipped or converted.
    EXPECT_EQ(sink.errors[0].text, FormatMessage(c.message, {Arg("extract()"), Arg(std::string(c.name))})) << c.what;
  }
}

// Message 2591 answers any ".." folder, even where the path would come back inside: "data\a\..\x"
// is refused. Message 2590 answers a rest that is empty or still absolute: skipping 8 of
// "C:\data\\etc\passwd" leaves "\etc\passwd". Complete mode is the one that may leave "/out": it
// drops the drive letter and keeps an absolute name, while a relative one still goes below "/out".
// The byte E9 of the Windows-1252 name becomes the UTF-8 pair C3 A9.
INSTANTIATE_TEST_SUITE_P(
    Names, EntryPath,
    ::testing::Values(PathCase{"minimal", kFolderMinimal, "C:\\data\\a\\x.txt", 8, "/out/a/x.txt", 0},
                      PathCase{"files only", kFolderNone, "C:\\data\\a\\x.txt", 10, "/out/x.txt", 0},
                      PathCase{"maximal native", kFolderMaximal, "/home/u/x", 1, "/out/home/u/x", 0},
                      PathCase{"maximal share", kFolderMaximal, "\\\\srv\\share\\x", 2, "/out/srv/share/x", 0},
                      PathCase{"windows-1252 name", kFolderNone, "C:\\caf\xE9.txt", 3, "/out/caf\xC3\xA9.txt", 0},
                      PathCase{"climbs out", kFolderMaximal, "C:\\data\\..\\..\\etc\\passwd", 3, nullptr, 2591},
                      PathCase{"climbs and returns", kFolderMaximal, "C:\\data\\a\\..\\x", 3, nullptr, 2591},
                      PathCase{"forward climb", kFolderMinimal, "/home/u/../../../etc/x", 8, nullptr, 2591},
                      PathCase{"separator after the skip", kFolderMinimal, "C:\\data\\\\etc\\passwd", 8, nullptr, 2590},
                      PathCase{"drive after the skip", kFolderMinimal, "C:\\data\\D:\\x", 8, nullptr, 2590},
                      PathCase{"relative drive after the skip", kFolderMinimal, "C:\\data\\D:x", 8, nullptr, 2590},
                      PathCase{"share after the skip", kFolderMinimal, "C:\\data\\\\\\srv\\s\\x", 8, nullptr, 2590},
                      PathCase{"absolute with no skip", kFolderMaximal, "/etc/passwd", 0, nullptr, 2590},
                      PathCase{"nothing left", kFolderMinimal, "C:\\data\\", 8, nullptr, 2590},
                      PathCase{"skip beyond the name", kFolderNone, "x", 5, nullptr, 2590},
                      PathCase{"complete drive", kFolderComplete, "C:\\data\\x.txt", 0, "/data/x.txt", 0},
                      PathCase{"complete native", kFolderComplete, "/abs/x", 0, "/abs/x", 0},
                      PathCase{"complete relative", kFolderComplete, "rel\\x", 0, "/out/rel/x", 0},
                      PathCase{"complete climbs", kFolderComplete, "C:\\a\\..\\x", 0, nullptr, 2591},
                      PathCase{"complete empty", kFolderComplete, "", 0, nullptr, 2590}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores and must be unique within the
      // suite, so "windows-1252 name" becomes "windows_1252_name". Two descriptions must not
      // differ in punctuation alone.
      std::string n = info.param.what;
      for (char& ch : n) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

}  // namespace
}  // namespace tessaro
