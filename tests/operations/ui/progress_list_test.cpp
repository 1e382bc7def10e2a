// The progress list of job pages: its compact line store, and lines posted from a worker reaching the
// list in order, in batches, with "replace the last line", the newest line current once per batch.

#include "widgets/progress_list.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/gui_test_support.h"

namespace tessaro::ui {
namespace {

std::vector<std::string> Lines(const ProgressLineStore& store) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < store.size(); ++i) lines.emplace_back(store[i]);
  return lines;
}

QStringList Rows(const ProgressList& list) {
  QStringList rows;
  const ProgressLineModel* model = list.lines();
  for (int i = 0; i < model->rowCount(); ++i) rows << model->index(i).data().toString();
  return rows;
}

TEST(ProgressLineStoreTest, AppendsAndReplacesTheLastLine) {
  struct Step {
    bool replace;
    std::string line;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"appends in order", {{false, "a"}, {false, "bb"}, {false, "ccc"}}, {"a", "bb", "ccc"}},
      {"replace on an empty store appends", {{true, "x"}}, {"x"}},
      {"replace changes only the last line",
       {{false, "first"}, {false, "Compressing b"}, {true, "Compressing b, Ratio: 12.5%"}},
       {"first", "Compressing b, Ratio: 12.5%"}},
      {"a shorter replacement, then an append", {{false, "long line"}, {true, "s"}, {false, "next"}}, {"s", "next"}},
      {"empty lines count", {{false, ""}, {false, "b"}, {false, ""}, {true, ""}}, {"", "b", ""}},
      {"UTF-8 bytes are kept", {{false, "K\xC3\xA4se \xE2\x82\xAC"}}, {"K\xC3\xA4se \xE2\x82\xAC"}},
  };
  for (const Case& c : cases) {
    ProgressLineStore store;
    for (const Step& step : c.steps) step.replace ? store.ReplaceLast(step.line) : store.Append(step.line);
    EXPECT_EQ(Lines(store), c.expected) << c.name;
    EXPECT_EQ(store.size(), c.expected.size()) << c.name;
    if (!c.expected.empty()) EXPECT_EQ(store.back(), c.expected.back()) << c.name;
  }
  ProgressLineStore store;
  store.Append("a");
  store.Clear();
  EXPECT_TRUE(store.empty());
}

TEST(ProgressLineStoreTest, ALineCostsLittleMoreThanItsText) {
  // 300,000 lines as a job of 100,000 files writes them, about 60 bytes each.
  constexpr size_t kLines = 300'000;
  ProgressLineStore store;
  size_t textBytes = 0;
  for (size_t i = 0; i < kLines; ++i) {
    const std::string line = "Encrypting photos/2023/holiday/IMG_" + std::to_string(100000 + i) + ".jpg using CBC";
    textBytes += line.size();
    store.Append(line);
  }
  ASSERT_EQ(store.size(), kLines);
  EXPECT_EQ(store[123456], "Encrypting photos/2023/holiday/IMG_223456.jpg using CBC");
  // The text and 8 bytes per line, with at most as much again of growth reserve.
  EXPECT_LE(store.MemoryBytes(), 2 * (textBytes + 8 * kLines));
  EXPECT_LT(store.MemoryBytes(), size_t{48} << 20);
}

class ProgressListTest : public ::testing::Test {
 protected:
  // Runs `work` on a thread of its own and waits for it without handling events: everything it posts
  // is pending when the next event is handled.
  template <class F>
  static void OnWorkerWhileTheWindowIsBusy(F work) {
    std::thread worker(work);
    worker.join();
  }

  bool application_ = (test::EnsureApplication(), true);  // before any widget
  QWidget window_;
  ProgressList* list_ = new ProgressList(&window_, 2207);
};

TEST_F(ProgressListTest, ManyLinesFromAWorkerArriveInOrderAsOneBatch) {
  window_.show();
  EXPECT_EQ(list_->objectName(), "ctl2207");
  EXPECT_TRUE(list_->uniformItemSizes()) << "a new row must not measure every other row";
  list_->Post("Encryption of 2000 files ...");
  QSignalSpy currentChanges(list_->selectionModel(), &QItemSelectionModel::currentChanged);

  // Three lines per file as the archive writer gives them: a stage line completed in place, then the next.
  constexpr int kFiles = 2000;
  QStringList expected = {"Encryption of 2000 files ..."};
  OnWorkerWhileTheWindowIsBusy([&] {
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "file" + std::to_string(i) + ".txt";
      list_->Post("Compressing " + name + " using ZIP");
      list_->PostReplaceLast("Compressing " + name + " using ZIP, Ratio: 50.0%");
      list_->Post("Encrypting " + name + " using CBC");
    }
  });
  for (int i = 0; i < kFiles; ++i) {
    const QString name = QStringLiteral("file%1.txt").arg(i);
    expected << "Compressing " + name + " using ZIP, Ratio: 50.0%" << "Encrypting " + name + " using CBC";
  }
  EXPECT_EQ(list_->lines()->rowCount(), 1) << "a worker's lines wait for the next tick";
  ASSERT_TRUE(test::WaitUntil([&] { return list_->lines()->rowCount() == expected.size(); }));
  test::Settle();
  EXPECT_EQ(Rows(*list_), expected);
  EXPECT_EQ(list_->currentIndex().row(), expected.size() - 1) << "the newest line is current";
  EXPECT_EQ(currentChanges.count(), 1) << "the current line moves once per batch, not once per line";
}

TEST_F(ProgressListTest, ALinePostedOnTheWindowsThreadShowsAtOnceAfterThePendingOnes) {
  OnWorkerWhileTheWindowIsBusy([&] {
    list_->Post("Wiping a.txt");
    list_->Post("Compressing b.txt using ZIP");
  });
  // The closing summary of a page is posted from the window's thread once the worker has ended.
  list_->Post("Thread 42 successfully completed !");
  EXPECT_EQ(Rows(*list_),
            QStringList({"Wiping a.txt", "Compressing b.txt using ZIP", "Thread 42 successfully completed !"}));
  EXPECT_EQ(list_->currentIndex().row(), 2);
}

TEST_F(ProgressListTest, AReplacementAfterABatchChangesTheShownLastLine) {
  list_->Post("first");
  list_->Post("Compressing b.txt using ZIP");
  OnWorkerWhileTheWindowIsBusy([&] { list_->PostReplaceLast("Compressing b.txt using ZIP, Ratio: 10.0%"); });
  ASSERT_TRUE(test::WaitUntil([&] { return Rows(*list_).last().endsWith("10.0%"); }));
  EXPECT_EQ(Rows(*list_), QStringList({"first", "Compressing b.txt using ZIP, Ratio: 10.0%"}));
  // Replacing and appending in one batch.
  OnWorkerWhileTheWindowIsBusy([&] {
    list_->PostReplaceLast("one");
    list_->PostReplaceLast("two");
    list_->Post("three");
  });
  list_->Flush();
  EXPECT_EQ(Rows(*list_), QStringList({"first", "two", "three"}));
}

TEST_F(ProgressListTest, ThreeHundredThousandLinesFitInAFewTensOfMiB) {
  constexpr int kLines = 300'000;
  OnWorkerWhileTheWindowIsBusy([&] {
    for (int i = 0; i < kLines; ++i) list_->Post("Encrypting folder/subfolder/file" + std::to_string(i) + ".txt using CBC");
  });
  list_->Flush();
  ASSERT_EQ(list_->lines()->rowCount(), kLines);
  EXPECT_EQ(list_->lines()->index(kLines - 1).data().toString(), "Encrypting folder/subfolder/file299999.txt using CBC");
  EXPECT_LT(list_->lines()->MemoryBytes(), size_t{32} << 20);
}

}  // namespace
}  // namespace tessaro::ui
