/*
 * Runs the file list against real files in a temporary folder, because a node is built from what
 * the file system reports and a missing file yields none. The last argument of the add, find and
 * remove calls chooses between a sorted list without repeats and an unsorted one, so tests that
 * fill a list pass it the same value throughout. Paths reads the order back, and comparing
 * returned pointers shows which node a call found.
 */
#include "selection/file_list.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <random>
#include <set>

#include <gtest/gtest.h>

#include "platform/file_time_text.h"
#include "selection/file_type_name.h"
#include "tests/selection/list_view_double.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

using test::Paths;

class FileListTest : public testing::Test {
 protected:
  std::string Make(const std::string& name) { return dir_.Write(name, name); }
  test::TempDir dir_;
  FileList list_;
};

TEST_F(FileListTest, SortedListKeepsDescendingOrderWithoutDuplicates) {
  const std::string b = Make("b"), a = Make("a"), c = Make("c"), bb = Make("bb");
  FileListNode* first = AddPathToList(b, list_, true);
  ASSERT_NE(first, nullptr);
  for (const std::string& p : {a, c, bb}) ASSERT_NE(AddPathToList(p, list_, true), nullptr);
  // Adding a path that is already present returns the existing node, so the count below is 4 after
  // five additions.
  EXPECT_EQ(AddPathToList(b, list_, true), first);
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{c, bb, b, a}));
  EXPECT_EQ(CountFileList(list_), 4u);
  EXPECT_EQ(FindPathInList(bb, list_, true)->szPath, bb);
  EXPECT_EQ(FindPathInList(dir_.File("ba"), list_, true), nullptr);

  EXPECT_EQ(RemovePathFromList(bb, list_, true), 1);
  EXPECT_EQ(RemovePathFromList(bb, list_, true), 0);
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{c, b, a}));
  FreeFileList(list_);
  EXPECT_EQ(list_.first(), nullptr);
  EXPECT_EQ(CountFileList(list_), 0u);
}

TEST_F(FileListTest, UnsortedListPutsTheNewestFirstAndKeepsRepeats) {
  const std::string a = Make("a"), b = Make("b");
  FileListNode* older = AddPathToList(a, list_, false);
  AddPathToList(b, list_, false);
  FileListNode* newer = AddPathToList(a, list_, false);
  EXPECT_NE(older, newer);
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{a, b, a}));
  EXPECT_EQ(FindPathInList(a, list_, false), newer);
  // With repeats, find and remove act on the newest node, so one removal uncovers the older node
  // for the same path.
  EXPECT_EQ(RemovePathFromList(a, list_, false), 1);
  EXPECT_EQ(FindPathInList(a, list_, false), older);
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{b, a}));
}

TEST_F(FileListTest, MissingFilesAndEmptyPathsMakeNoNode) {
  EXPECT_EQ(AllocateFileListNode(""), nullptr);
  EXPECT_EQ(AllocateFileListNode(dir_.File("missing")), nullptr);
  EXPECT_EQ(AddPathToList(dir_.File("missing"), list_, true), nullptr);
  EXPECT_EQ(AddPathToList(dir_.File("missing"), list_, false), nullptr);
  EXPECT_TRUE(list_.empty());
}

TEST_F(FileListTest, NodeCarriesSizeTimeAndTypeTexts) {
  const std::string path = dir_.Write("notes.txt", std::string(1234, 'x'));
  // UTIME_OMIT leaves the access time alone; the modification time gets a fixed value that the
  // node can be compared with.
  const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  std::unique_ptr<FileListNode> node = AllocateFileListNode(path);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->szPath, path);
  EXPECT_EQ(node->dwSize, 1234u);
  // The size text is right-aligned in ten columns: six blanks, then the four digits.
  EXPECT_EQ(node->szSize, "      1234");
  EXPECT_EQ(node->tModified, 1700000000u);
  EXPECT_EQ(node->szModified, DateTimeText(FileTimeFromUnix(1700000000)));
  EXPECT_EQ(node->szType, "TXT File");
  EXPECT_EQ(AllocateFileListNode(Make("README"))->szType, "File");

  // The provider is not tied to the fixture, so it is reset at the end to keep it out of later
  // tests. Its 100 characters are cut to 79.
  SetFileTypeNameProvider([](const std::string&) { return std::string(100, 'T'); });
  EXPECT_EQ(AllocateFileListNode(path)->szType, std::string(79, 'T'));
  SetFileTypeNameProvider(nullptr);
}

TEST_F(FileListTest, EraseFromDropsTheTail) {
  for (const char* n : {"a", "b", "c", "d"}) AddPathToList(Make(n), list_, true);
  // The order is d, c, b, a, so erasing from b takes both b and a.
  list_.EraseFrom(FindPathInList(dir_.File("b"), list_, true));
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{dir_.File("d"), dir_.File("c")}));
  EXPECT_EQ(FindPathInList(dir_.File("a"), list_, true), nullptr);
  list_.EraseFrom(list_.first());
  EXPECT_TRUE(list_.empty());
}

TEST_F(FileListTest, LinksAndIndexAgreeThroughManyChanges) {
  std::vector<std::string> files;
  for (int i = 0; i < 200; ++i) files.push_back(Make("f" + std::to_string(i)));
  // The fixed seed repeats the same steps on every run. The set, ordered descending like the list,
  // is the model that predicts each removal result and the final order.
  std::mt19937 rng(7);
  std::set<std::string, std::greater<>> expected;
  for (int step = 0; step < 3000; ++step) {
    const std::string& p = files[rng() % files.size()];
    if (rng() % 3 == 0) {
      EXPECT_EQ(RemovePathFromList(p, list_, true), expected.erase(p) ? 1 : 0);
    } else {
      ASSERT_NE(AddPathToList(p, list_, true), nullptr);
      expected.insert(p);
    }
  }
  EXPECT_EQ(Paths(list_), std::vector<std::string>(expected.begin(), expected.end()));
  EXPECT_EQ(CountFileList(list_), expected.size());
}

TEST(ComparePaths, OnlyIdenticalPathsAreEqual) {
  EXPECT_EQ(ComparePaths("/a/b", "/a/b"), 0);
  // Capitals sort before small letters (0x42 before 0x62), and a path sorts before a longer one
  // that it begins.
  EXPECT_LT(ComparePaths("/a/B", "/a/b"), 0);
  EXPECT_GT(ComparePaths("/a/c", "/a/b"), 0);
  EXPECT_LT(ComparePaths("/a", "/a/"), 0);
}

}  // namespace
}  // namespace tessaro
