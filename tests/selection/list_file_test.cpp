/*
 * Checks the list files that store a selection: how their text is split into lines, how
 * SaveListToFile writes them and how GetListFromFile merges them into a list that may already hold
 * files. Loading has two loops, one that reads lines into the list and one that shows the nodes in
 * the view, and both can be aborted. The owner sets AbortRequested at a chosen pump and answers
 * the questions, so the tests can stop either loop at an exact place and compare what is left in
 * list and view.
 */
#include "selection/list_file.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "selection/file_list.h"
#include "tests/selection/list_view_double.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

using test::Paths;

struct LineCase {
  const char* what;
  std::string text;
  std::vector<std::string> lines;
};

class ReadListLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ReadListLineTest, SplitsByTheLineRules) {
  const LineCase& c = GetParam();
  std::vector<std::string> lines;
  // ReadListLine moves pos past the line it returns, so the same variable must be handed to each
  // call; an empty optional ends the loop, while an empty line is still a result.
  size_t pos = 0;
  while (std::optional<std::string> line = ReadListLine(c.text, &pos)) lines.push_back(*line);
  EXPECT_EQ(lines, c.lines) << c.what;
}

// A carriage return followed by a line feed is one line end, but two carriage returns in a row
// enclose an empty line. Of an over-long line the first 259 characters are kept and the rest is
// dropped, not carried into the next line. The NUL case passes the length 8, because a string
// built from the bare literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadListLineTest,
    testing::Values(LineCase{"line feeds", "/a\n/b\n", {"/a", "/b"}},
                    LineCase{"last line without an end", "/a\n/b", {"/a", "/b"}},
                    LineCase{"carriage return and line feed", "/a\r\n/b\r\n", {"/a", "/b"}},
                    LineCase{"carriage returns alone", "/a\r/b\r\r", {"/a", "/b", ""}},
                    LineCase{"trailing blanks", "/a b  \t\n", {"/a b"}},
                    LineCase{"empty lines", "\n\n/a", {"", "", "/a"}}, LineCase{"empty text", "", {}},
                    LineCase{"over-long line", std::string(300, 'x') + "\n/b", {std::string(259, 'x'), "/b"}},
                    LineCase{"a NUL ends the path", std::string("/a\0/etc\n", 8), {"/a"}}));

class ListFileTest : public testing::Test {
 protected:
  void SetUp() override {
    SelectedFileCount = 0;
    SelectedByteCount = 0;
  }
  void TearDown() override { AbortRequested = false; }
  // The name is also the content, so a file with a one-letter name is one byte long; the byte
  // counts expected below rely on that.
  std::string Make(const std::string& name) { return dir_.Write(name, name); }
  std::string ListFile(const std::vector<std::string>& lines, const std::string& name = "sel.enc") {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return dir_.Write(name, text);
  }
  int Load(const std::string& file, bool sorted, bool* confirm = nullptr) {
    return GetListFromFile(&owner_, &view_, file, list_, sorted, confirm);
  }

  test::TempDir dir_;
  FileList list_;
  test::RecordingListView view_{&list_};
  test::AbortingOwner owner_;
  test::LogCapture log_;
};

TEST_F(ListFileTest, SaveWritesOneLinePerFileAndNothingElse) {
  const std::string a = Make("a"), b = Make("b");
  AddPathToList(a, list_, true);
  AddPathToList(b, list_, true);
  const std::string file = dir_.File("out.wip");
  ASSERT_EQ(SaveListToFile(&owner_, file, list_), 1);
  // The sorted list is in descending order, which puts b before a, and saving follows the list
  // from its first node.
  EXPECT_EQ(test::ReadFile(file), b + "\n" + a + "\n");
  FreeFileList(list_);
  // An empty list still succeeds and must replace the two lines written before, not leave them
  // standing.
  ASSERT_EQ(SaveListToFile(&owner_, file, list_), 1);
  EXPECT_EQ(test::ReadFile(file), "");
}

TEST_F(ListFileTest, SaveIntoAMissingFolderIsReported) {
  const std::string file = dir_.File("no/such.enc");
  EXPECT_EQ(SaveListToFile(&owner_, file, list_), 0);
  EXPECT_EQ(LastErrorCode, 2000u);
  ASSERT_EQ(owner_.errors.size(), 1u);
  EXPECT_EQ(owner_.errors[0].caption, "SaveListToFile()");
  EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(ListFileTest, LoadMergesIntoTheSelectionWithoutRepeats) {
  for (bool sorted : {true, false}) {
    SCOPED_TRACE(sorted ? "sorted" : "unsorted");
    FreeFileList(list_);
    const std::string a = Make("a"), b = Make("b"), c = Make("c");
    AddPathToList(b, list_, sorted);
    // Covers a path with trailing blanks, one already listed, one that does not exist, an empty
    // line and a new one. Unsorted, each new path goes to the front: the list starts as b, c makes
    // it c, b and a makes it a, c, b.
    const std::string file = ListFile({c + "   ", b, dir_.File("missing"), "", a});
    ASSERT_EQ(Load(file, sorted), 1);
    const std::vector<std::string> merged = Paths(list_);
    const std::vector<std::string> expected =
        sorted ? std::vector<std::string>{c, b, a} : std::vector<std::string>{a, c, b};
    EXPECT_EQ(merged, expected);
    // The view shows every node once, the first one on top.
    EXPECT_EQ(view_.rows, std::vector<std::string>(merged.rbegin(), merged.rend()));
    EXPECT_EQ(SelectedFileCount, 3u);
    EXPECT_EQ(SelectedByteCount, 3u);
    EXPECT_EQ(view_.progressUpper, 3u);
    EXPECT_TRUE(view_.focused);

    // Every path is now listed already, yet the load counts as a success: 0 is for list files that
    // yield no existing file.
    ASSERT_EQ(Load(file, sorted), 1);
    EXPECT_EQ(Paths(list_), merged);
  }
}

TEST_F(ListFileTest, StatusTextsWhileReading) {
  std::vector<std::string> lines;
  // 51 lines take the count just past 50, so the reading status appears exactly twice, at 0 and at
  // 50.
  for (int i = 0; i < 51; ++i) lines.push_back(Make("f" + std::to_string(i)));
  ASSERT_EQ(Load(ListFile(lines, "big.enc"), true), 1);
  EXPECT_EQ(owner_.controlTexts, (std::vector<std::pair<int, std::string>>{{2189, "big.enc (51 files) "},
                                                                           {2188, "Reading, 0 file(s) read "},
                                                                           {2188, "Reading, 50 file(s) read "},
                                                                           {2189, "0 Byte "}}));
}

TEST_F(ListFileTest, NoExistingFileLeavesTheSelectionAndSaysSo) {
  const std::string a = Make("a");
  AddPathToList(a, list_, true);
  const std::string file = ListFile({dir_.File("x"), std::string(300, 'y')});
  EXPECT_EQ(Load(file, true), 0);
  EXPECT_EQ(Paths(list_), std::vector<std::string>{a});
  ASSERT_EQ(owner_.infos.size(), 1u);
  EXPECT_EQ(owner_.infos[0].caption, "GetListFromFile()");
  EXPECT_EQ(owner_.infos[0].text, "None of the files listed in '" + file + "' does exist");
  EXPECT_TRUE(view_.rows.empty());

  // A list file that cannot be read says nothing.
  EXPECT_EQ(Load(dir_.File("none.enc"), true), 0);
  EXPECT_EQ(owner_.infos.size(), 1u);
  EXPECT_TRUE(owner_.errors.empty());
}

TEST_F(ListFileTest, RefusedNodesLeaveTheListWhileItIsShown) {
  const std::string a = Make("a.ksv98"), b = Make("b.txt"), c = Make("c.ksv98");
  // The view erases a refused node from the list during the call, so the loader must not touch
  // that node afterwards, not even to find the next one. The refused "b.txt" sits between the
  // other two, where a lost link would show.
  view_.refuse = [](const FileListNode& n) { return n.szPath.ends_with(".txt"); };
  ASSERT_EQ(Load(ListFile({a, b, c}), true), 1);
  EXPECT_EQ(Paths(list_), (std::vector<std::string>{c, a}));
  EXPECT_EQ(view_.rows, (std::vector<std::string>{a, c}));
}

// An abort while reading keeps the files found so far and still shows them, so the result is 1: at
// pump 3 three files are listed. An abort while showing gives 0 and cuts the list down to the rows
// shown: pump 122 comes after the 100th row, so 100 of 120 files stay.
struct AbortCase {
  const char* what;
  int abortAtPump;  // pumps 1..120 read the lines, 121 and 122 follow the 50th and 100th row
  bool hasConfirm;
  bool confirm;
  std::deque<int> answers;
  int result;
  size_t listed;  // nodes left in the list
  size_t questions;
};

// ListFileTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ListFileAbortTest : public ListFileTest, public testing::WithParamInterface<AbortCase> {};

TEST_P(ListFileAbortTest, AbortKeepsWhatWasDone) {
  const AbortCase& c = GetParam();
  std::vector<std::string> lines;
  for (int i = 0; i < 120; ++i) lines.push_back(Make("f" + std::to_string(1000 + i)));
  owner_.abortAtPump = c.abortAtPump;
  owner_.cancelAnswers = c.answers;
  // A copy, because the load can write the switch back through the pointer and the test parameter
  // is const.
  bool confirm = c.confirm;
  EXPECT_EQ(Load(ListFile(lines), true, c.hasConfirm ? &confirm : nullptr), c.result) << c.what;
  EXPECT_EQ(CountFileList(list_), c.listed) << c.what;
  EXPECT_EQ(owner_.cancelQuestions.size(), c.questions) << c.what;
  if (c.result == 0) {
    // Exactly the rows shown so far stay, in the list and in the view.
    EXPECT_EQ(view_.rows.size(), c.listed) << c.what;
    EXPECT_GE(view_.progressResets, 1) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, ListFileAbortTest,
                         testing::Values(AbortCase{"reading, no confirmation", 3, false, false, {}, 1, 3, 0},
                                         AbortCase{"reading, confirmation off", 3, true, false, {}, 1, 3, 0},
                                         AbortCase{"reading, confirmed", 3, true, true, {1}, 1, 3, 1},
                                         AbortCase{"reading, refused goes on", 3, true, true, {0}, 1, 120, 1},
                                         AbortCase{"showing, no confirmation", 122, false, false, {}, 0, 100, 0},
                                         AbortCase{"showing, confirmed", 121, true, true, {1}, 0, 50, 1}));

TEST_F(ListFileTest, AbortBeforeAnyFileWasFoundSaysNothing) {
  // Missing files are pumped for as well, so the abort falls on "y" and "z" is never looked at.
  // The message that no file exists would be untrue then and must not appear.
  owner_.abortAtPump = 2;
  EXPECT_EQ(Load(ListFile({dir_.File("x"), dir_.File("y"), Make("z")}), true), 0);
  EXPECT_TRUE(owner_.infos.empty());
  EXPECT_TRUE(list_.empty());
}

TEST_F(ListFileTest, TheQuestionsNameTheirLoopAndCanSwitchThemselvesOff) {
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) lines.push_back(Make("f" + std::to_string(i)));
  // No answers are queued, so the question is answered with 0 and the load goes on. The flag must
  // be cleared after that answer, or the next line would ask again.
  owner_.abortAtPump = 1;
  owner_.uncheckBox = true;
  bool confirm = true;
  ASSERT_EQ(Load(ListFile(lines), true, &confirm), 1);
  EXPECT_EQ(owner_.cancelQuestions, std::vector<std::string>{"Do you want to abort the read operation ?"});
  EXPECT_FALSE(confirm);
  EXPECT_FALSE(AbortRequested);
}

}  // namespace
}  // namespace tessaro
