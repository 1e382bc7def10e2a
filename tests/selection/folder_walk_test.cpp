#include "selection/folder_walk.h"

#include <sys/stat.h>
#include <unistd.h>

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
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{root_ + "/sub/deeper/c.dat", root_ + "/sub/b.txt",
                                                    root_ + "/link.txt", root_ + "/a.txt", root_ + "/.profile"}));
  EXPECT_EQ(view_.rows.size(), 5u);
  EXPECT_EQ(SelectedFileCount, 5u);
  EXPECT_EQ(std::filesystem::current_path(), cwd);

  // A second walk finds everything listed already.
  ASSERT_EQ(AddFolderToList(walk), 1);
  EXPECT_EQ(view_.rows.size(), 5u);
}

TEST_F(FolderWalkTest, FilterDecidesWhichFilesAreAdded) {
  FilterSet filter;
  filter.name = {0, "*.TXT", 0, 0};
  FolderWalk walk = Walk();
  walk.filter = &filter;
  ASSERT_EQ(AddFolderToList(walk), 1);
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{root_ + "/sub/b.txt", root_ + "/link.txt", root_ + "/a.txt"}));
}

TEST_F(FolderWalkTest, StatusEveryTwentyFilesAndAbort) {
  for (int i = 0; i < 45; ++i) dir_.Write("root/many/f" + std::to_string(100 + i), "x");
  FolderWalk walk = Walk();
  ASSERT_EQ(AddFolderToList(walk), 1);
  std::vector<std::string> reading;
  for (const auto& [control, text] : owner_.controlTexts) {
    if (control == 2188) reading.push_back(text);
  }
  EXPECT_EQ(reading, (std::vector<std::string>{"Reading, 20 file(s) read ", "Reading, 40 file(s) read "}));

  FreeFileList(list_);
  owner_.pumps = 0;
  owner_.abortAtPump = 10;
  EXPECT_EQ(AddFolderToList(walk), 0);
  EXPECT_GT(CountFileList(list_), 0u);
  EXPECT_LT(CountFileList(list_), 50u);
}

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
