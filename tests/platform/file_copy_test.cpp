/*
 * Checks that a file is replaced completely or not at all, through CopyFileOver, ReplacementFile
 * and FileInFolder. The two classes take new content through file() after a successful Open;
 * leaving the scope without Commit drops it and the old target stays. Folder listings are compared
 * whole, so a temporary file left behind fails the test.
 */
#include "platform/file_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

namespace fs = std::filesystem;

// The listing is sorted because directory_iterator gives no fixed order. It includes hidden
// entries, so a dot-named temporary file would show up too.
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
  // Mode 0640 differs from the 0600 that a fresh destination gets below, so the check can tell a
  // kept mode from a new one.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(target, dir.File("link"));

  // The copy is addressed to the link, yet the content must land in its target: renaming a new
  // file over the link would destroy it.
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
  // errno has to be read before any other call can change it, so this check directly follows the
  // copy.
  EXPECT_EQ(errno, ENOENT);
  // A source that opens but cannot be read: the copy stops half-way.
  fs::create_directory(dir.File("folder"));
  // A folder can be opened for reading, but reading from it fails with EISDIR, so the failure
  // comes after the open succeeded.
  EXPECT_FALSE(CopyFileOver(dir.File("folder"), target));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(test::ReadFile(target), "old");
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"folder", "target"}));
}

TEST(ReplacementFile, DroppedWithoutCommitLeavesNothing) {
  test::TempDir dir;
  const std::string target = dir.Write("target", "old");
  {
    // The inner scope matters: its end destroys the object without a commit, and the checks must
    // run after that.
    ReplacementFile out;
    ASSERT_TRUE(out.Open(target, 0644));
    ASSERT_TRUE(out.file().Write("new", 3));
  }
  EXPECT_EQ(test::ReadFile(target), "old");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"target"});
}

// A file built in a folder: dropped it leaves nothing (its data overwritten); committed it takes a new
// name with the new file's mode, replaces a regular file keeping that file's mode, and replaces a link
// as a link.
TEST(FileInFolder, CommitsOverNamesAndDropsCleanly) {
  test::TempDir dir;
  const std::string old = dir.Write("old", "old");
  chmod(old.c_str(), 0640);
  const std::string target = dir.Write("target", "target");
  fs::create_symlink(target, dir.File("link"));
  File folder;
  ASSERT_TRUE(folder.Open(dir.path(), File::Mode::Read));
  const std::string kept = dir.File("kept");
  {
    FileInFolder dropped;
    ASSERT_TRUE(dropped.Open(folder, "old"));
    ASSERT_TRUE(dropped.file().Write("new", 3));
    // A second name for the file shows what the drop leaves in its blocks: zeros.
    ASSERT_EQ(link(dir.File(dropped.temporaryName()).c_str(), kept.c_str()), 0);
  }
  EXPECT_EQ(test::ReadFile(kept), std::string(3, '\0'));
  // The extra name must go before the listing, or it would count as a leftover.
  fs::remove(kept);
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"link", "old", "target"}));
  for (const char* name : {"new", "old", "link"}) {
    FileInFolder out;
    ASSERT_TRUE(out.Open(folder, name));
    // Three bytes are written for every name, so "link" gets the content "lin".
    ASSERT_TRUE(out.file().Write(name, 3));
    // 0604 applies only where no regular file is replaced: "new" receives it, while "old" keeps
    // the 0640 set above.
    ASSERT_TRUE(out.Commit(0604, false)) << name;
    EXPECT_EQ(test::ReadFile(dir.File(name)), std::string(name, 3));
  }
  struct stat st {};
  ASSERT_EQ(stat(dir.File("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  ASSERT_EQ(stat(old.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(fs::is_symlink(dir.File("link")));
  EXPECT_EQ(test::ReadFile(target), "target");
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"link", "new", "old", "target"}));
}

}  // namespace
}  // namespace tessaro
