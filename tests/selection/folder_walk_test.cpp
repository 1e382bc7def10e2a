/*
 * Runs AddFolderToList over a real folder tree on disk and checks which files reach the list,
 * which entries are only reported and how an abort ends the walk. The fixture builds the same tree
 * for each test and hands out a FolderWalk that ties the list, the recording view and the owner
 * together. The tests then compare the list, the view's rows and the messages the owner recorded.
 * The selection counters and AbortRequested are global, so SetUp and TearDown reset them.
 */
#include "selection/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "selection/file_list.h"
#include "selection/filter.h"
#include "tests/selection/list_view_double.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

using test::Paths;

class FolderWalkTest : public testing::Test {
 protected:
  void SetUp() override {
    SelectedFileCount = 0;
    SelectedByteCount = 0;
    root_ = dir_.path() + "/root";
    for (const char* f : {"a.txt", ".profile", "ksvAb12Cd", "ksvAb12Cd.txt", "sub/b.txt", "sub/deeper/c.dat",
                          ".git/config", "sub/.cache/d.txt"}) {
      dir_.Write(std::string("root/") + f, f);
    }
    // Points back at the folder that holds it: a walk that followed it would go round in circles.
    std::filesystem::create_symlink(root_, root_ + "/loop");
    std::filesystem::create_symlink(root_ + "/a.txt", root_ + "/link.txt");
    ASSERT_EQ(mkfifo((root_ + "/pipe").c_str(), 0600), 0);
  }
  void TearDown() override { AbortRequested = false; }

  FolderWalk Walk() { return FolderWalk{&list_, &view_, &owner_, root_, true, nullptr}; }

  test::TempDir dir_;
  std::string root_;
  FileList list_;
  test::RecordingListView view_{&list_};
  test::AbortingOwner owner_;
};

TEST_F(FolderWalkTest, AddsRegularFilesBelowTheFolderButNotFromDotFoldersOrTemporaryFiles) {
  const std::string cwd = std::filesystem::current_path();
  FolderWalk walk = Walk();
  ASSERT_EQ(AddFolderToList(walk), 1);
  // The sorted list runs in descending byte order of the whole path, so "sub/deeper/c.dat" comes
  // before "sub/b.txt". ".profile" stays because a leading dot excludes folders, not files.
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{root_ + "/sub/deeper/c.dat", root_ + "/sub/b.txt", root_ + "/a.txt",
                                                    root_ + "/.profile"}));
  EXPECT_EQ(view_.rows.size(), 4u);
  EXPECT_EQ(SelectedFileCount, 4u);
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  // Links to files and folders are not followed, a pipe is not read: each is named with the reason.
  EXPECT_EQ(owner_.progress, (std::vector<std::string>{
                                 root_ + "/link.txt: Symbolic link skipped, links are not followed",
                                 root_ + "/loop: Symbolic link skipped, links are not followed",
                                 root_ + "/pipe: Not a regular file (named pipe), skipped",
                             }));

  // A second walk finds everything listed already.
  ASSERT_EQ(AddFolderToList(walk), 1);
  EXPECT_EQ(view_.rows.size(), 4u);
}

// A chain of folders below `base` whose whole path is longer than the system allows, made and removed
// through folder descriptors (no call takes the whole path), with one file at its end.
class TooLongChain {
 public:
  // Each round adds 201 bytes, a slash and 200 letters. A base of 30 bytes with a minimum of 4146
  // is still at 4050 after 20 rounds, so round 21 brings it to 4251; "/deep.txt" then adds 9.
  TooLongChain(const std::string& base, size_t minimumLength) {
    fds_.push_back(open(base.c_str(), O_RDONLY | O_DIRECTORY));
    path_ = base;
    while (path_.size() < minimumLength) {
      mkdirat(fds_.back(), kPart.c_str(), 0700);
      fds_.push_back(openat(fds_.back(), kPart.c_str(), O_RDONLY | O_DIRECTORY));
      path_ += "/" + kPart;
    }
    close(openat(fds_.back(), "deep.txt", O_WRONLY | O_CREAT, 0600));
    path_ += "/deep.txt";
  }
  ~TooLongChain() {
    unlinkat(fds_.back(), "deep.txt", 0);
    // Goes from the deepest folder upwards, since a folder must be empty before it can be removed.
    // Entry 0 is the base, which the chain did not make: it is closed but not removed.
    for (size_t i = fds_.size() - 1; i > 0; --i) {
      close(fds_[i]);
      unlinkat(fds_[i - 1], kPart.c_str(), AT_REMOVEDIR);
    }
    close(fds_[0]);
  }
  const std::string& file() const { return path_; }

 private:
  const std::string kPart = std::string(200, 'd');
  std::vector<int> fds_;
  std::string path_;
};

// A path beyond the system's limit cannot be opened by any job: it is reported, not dropped silently.
TEST_F(FolderWalkTest, PathsOverTheLengthLimitAreReported) {
  const TooLongChain chain(root_, PATH_MAX + 50);
  FolderWalk walk = Walk();
  ASSERT_EQ(AddFolderToList(walk), 1);
  const std::string expected = chain.file() + ": Path longer than 4095 bytes, skipped";
  EXPECT_NE(std::find(owner_.progress.begin(), owner_.progress.end(), expected), owner_.progress.end());
  EXPECT_EQ(view_.rows.size(), 4u);
}

TEST_F(FolderWalkTest, FilterDecidesWhichFilesAreAdded) {
  FilterSet filter;
  // "a.txt" passes an upper-case pattern, so case does not count here, although MatchPattern
  // itself tells the cases apart.
  filter.name = {0, "*.TXT", 0, 0};
  FolderWalk walk = Walk();
  walk.filter = &filter;
  ASSERT_EQ(AddFolderToList(walk), 1);
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{root_ + "/sub/b.txt", root_ + "/a.txt"}));
}

TEST_F(FolderWalkTest, StatusEveryTwentyFilesAndAbort) {
  // With the four files of the fixture the walk adds 49, enough for the status at 20 and 40 but
  // not for a third.
  for (int i = 0; i < 45; ++i) dir_.Write("root/many/f" + std::to_string(100 + i), "x");
  FolderWalk walk = Walk();
  ASSERT_EQ(AddFolderToList(walk), 1);
  std::vector<std::string> reading;
  for (const auto& [control, text] : owner_.controlTexts) {
    if (control == 2188) reading.push_back(text);
  }
  EXPECT_EQ(reading, (std::vector<std::string>{"Reading, 20 file(s) read ", "Reading, 40 file(s) read "}));

  FreeFileList(list_);
  // The first walk has pumped too, so the count restarts to make the abort fall on pump 10 of the
  // second one.
  owner_.pumps = 0;
  owner_.abortAtPump = 10;
  EXPECT_EQ(AddFolderToList(walk), 0);
  EXPECT_GT(CountFileList(list_), 0u);
  EXPECT_LT(CountFileList(list_), 50u);
}

// A match needs "ksv", six letters or digits and then nothing or ".txt". "ksvA1b2C" has only five,
// and the dash in "ksv-1b2C3" is neither letter nor digit.
TEST(ProgramTempFileName, RecognisesOnlyTheProgramsOwnNames) {
  EXPECT_TRUE(IsProgramTempFileName("ksvA1b2C3"));
  EXPECT_TRUE(IsProgramTempFileName("ksvA1b2C3.txt"));
  EXPECT_FALSE(IsProgramTempFileName("ksvA1b2C"));
  EXPECT_FALSE(IsProgramTempFileName("ksvA1b2C3.doc"));
  EXPECT_FALSE(IsProgramTempFileName("ksv-1b2C3"));
  EXPECT_FALSE(IsProgramTempFileName("report.txt"));
}

}  // namespace
}  // namespace tessaro
