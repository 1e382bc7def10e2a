#include "platform/file_copy.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CopyFileOver, ReplacesTheContentAndKeepsPermissionsAndLinks) {
  test::TempDir dir;
  const std::string source = dir.Write("source", "new content");
  const std::string target = dir.Write("target", "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(target, dir.File("link"));

  ASSERT_TRUE(CopyFileOver(source, dir.File("link")));
  EXPECT_TRUE(fs::is_symlink(dir.File("link")));
  EXPECT_EQ(test::ReadFile(target), "new content");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_TRUE(CopyFileOver(source, dir.File("fresh")));
  EXPECT_EQ(fs::status(dir.File("fresh")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"fresh", "link", "source", "target"}));
}

TEST(CopyFileOver, FailureLeavesTheDestinationAndNoTemporaryFile) {
  test::TempDir dir;
  const std::string target = dir.Write("target", "old");
  EXPECT_FALSE(CopyFileOver(dir.File("missing"), target));
  EXPECT_EQ(errno, ENOENT);
  // A source that opens but cannot be read: the copy stops half-way.
  fs::create_directory(dir.File("folder"));
  EXPECT_FALSE(CopyFileOver(dir.File("folder"), target));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(test::ReadFile(target), "old");
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"folder", "target"}));
}

TEST(ReplacementFile, DroppedWithoutCommitLeavesNothing) {
  test::TempDir dir;
  const std::string target = dir.Write("target", "old");
  {
    ReplacementFile out;
    ASSERT_TRUE(out.Open(target, 0644));
    ASSERT_TRUE(out.file().Write("new", 3));
  }
  EXPECT_EQ(test::ReadFile(target), "old");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"target"});
}

}  // namespace
}  // namespace tessaro
