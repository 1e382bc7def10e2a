// The job page, driven through the wipe job: the summary, the worker's questions over the page, the
// closing lines, the log by logging level, and an abort half-way through a large file.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "log/log_file.h"
#include "operations/ui/job_page.h"
#include "operations/ui/wipe_job_page.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "platform/ui_sink.h"
#include "selection/file_list.h"
#include "settings/settings_record.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"
#include "widgets/dialog_support.h"
#include "widgets/progress_list.h"

namespace tessaro::ui {
namespace {

using test::Click;
using test::Find;

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

class JobPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    ActiveWizard = kWipeWizard;
    SelectedFileCount = 0;
    SelectedByteCount = 0;
    wipe.wipePasses = 1;
    wipe.writeZerosAtLastPass = 0;
    wipe.confirmWipe = 0;
    wipe.threadLevel = kThreadLowestLevel;
    log = CreateFileLog(nullptr, logPath, dir.path());
    ASSERT_TRUE(log);
  }
  void TearDown() override {
    ActiveWizard = kNoWizard;
    AbortRequested = false;
  }

  std::string Add(const std::string& name, size_t size) {
    const std::string path = dir.Write(name, std::string(size, 'x'));
    CountShownNode(*AddPathToList(path, files, true));
    return path;
  }
  // Waits until `done` holds, letting the page work, and lets the last queued events run.
  static bool WaitFor(const std::function<bool()>& done) {
    if (!test::WaitUntil(done)) return false;
    test::Settle();
    return true;
  }
  static QStringList Lines(JobPage& page) {
    QStringList lines;
    const QAbstractItemModel* model = Find<QListView>(&page, ControlName(2207))->model();
    for (int i = 0; i < model->rowCount(); ++i) lines << model->index(i, 0).data().toString();
    return lines;
  }
  static QString ControlText(JobPage& page, int id) { return Find<QLabel>(&page, ControlName(id))->text(); }
  static bool Ended(JobPage& page) { return Find<QPushButton>(&page, ControlName(2998))->text() == "OK"; }
  std::string LogText() {
    std::unique_ptr<LogWorkFile> closing = std::move(log);
    MergeAndCloseLogFile(nullptr, std::move(closing), logPath, kLogKindProgram, nullptr, nullptr);
    return test::ReadFile(logPath);
  }

  static constexpr uint32_t kThreadLowestLevel = 0;
  test::TempDir dir;
  std::string logPath = dir.File("KSV98.LOG");
  std::unique_ptr<LogWorkFile> log;
  FileList files;
  WipeSettings wipe;
};

TEST_F(JobPageTest, WipesTheSelectionAndWritesTheSummaries) {
  const std::string a = Add("a.txt", 1000), b = Add("b.txt", 2000), c = Add("c.txt", 3000);
  wipe.loggingLevel = 1;
  JobPage page(nullptr, WipeJobPageSpec(files, wipe, log.get(), logPath));
  page.show();
  ASSERT_TRUE(WaitFor([&] { return Ended(page); }));
  EXPECT_FALSE(Exists(a) || Exists(b) || Exists(c));

  const QStringList lines = Lines(page);
  const QString thread = QString::number(page.threadNumber());
  const QStringList expectedStart = {"Wiping of 3 files, 6000 bytes ...", "Wipe passes: 1, last zeros: No ",
                                     QString::fromStdString("Logfile: " + logPath + ", Loglevel: 1"),
                                     "Thread " + thread + " at priority 0 created"};
  ASSERT_GE(lines.size(), 12);
  EXPECT_EQ(lines.mid(0, 4), expectedStart);
  // In the reverse of the list's order, which is sorted descending: ascending names.
  EXPECT_EQ(lines.mid(4, 3), QStringList({"Wiping a.txt", "Wiping b.txt", "Wiping c.txt"}));
  // The job's own count, then the page's end.
  EXPECT_TRUE(lines[7].startsWith("3 file(s) wiped, earlier copies of ")) << lines[7].toStdString();
  EXPECT_EQ(lines[8], "Thread " + thread + " successfully completed !");
  EXPECT_TRUE(lines[9].startsWith("Time: 00:00:"));
  EXPECT_EQ(lines[10], " 6000 of 6000 bytes processed ");
  EXPECT_TRUE(lines[11].startsWith("Throughput: "));
  EXPECT_EQ(ControlText(page, 2188), "0 file(s) left ");
  EXPECT_EQ(ControlText(page, 2189), "0 byte(s) left ");
  EXPECT_EQ(ControlText(page, 2203), " Wipe Zeros: No ");
  EXPECT_EQ(Find<QProgressBar>(&page, ControlName(2190))->value(), 6000);

  Click(&page, ControlName(2998));
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(page.result(), 1);

  // Summary level: the summary lines are logged, the per-file lines and the pass are not.
  const std::string logged = LogText();
  EXPECT_NE(logged.find("Wiping of 3 files, 6000 bytes ...\r\n"), std::string::npos);
  EXPECT_NE(logged.find(" Wipe Zeros: No \r\n"), std::string::npos);
  EXPECT_NE(logged.find("successfully completed !\r\n"), std::string::npos);
  EXPECT_NE(logged.find(" 6000 of 6000 bytes processed \r\n"), std::string::npos);
  EXPECT_NE(logged.find("3 file(s) wiped, "), std::string::npos);
  EXPECT_EQ(logged.find("Wiping a.txt"), std::string::npos);
  EXPECT_EQ(logged.find(" Logfile: "), std::string::npos);
}

TEST_F(JobPageTest, LogsNothingAtLevelNothing) {
  Add("a.txt", 10);
  wipe.loggingLevel = 0;
  JobPage page(nullptr, WipeJobPageSpec(files, wipe, log.get(), logPath));
  page.show();
  ASSERT_TRUE(WaitFor([&] { return Ended(page); }));
  Click(&page, ControlName(2998));
  EXPECT_EQ(LogText(), "");
}

TEST_F(JobPageTest, WorkerQuestionsAppearOverThePage) {
  const std::string a = Add("a.txt", 100), b = Add("b.txt", 200);
  wipe.confirmWipe = 1;
  JobPage page(nullptr, WipeJobPageSpec(files, wipe, log.get(), logPath));
  // a.txt comes first: keep it; then switch the question off and wipe b.txt.
  test::WhenModal("dlg283", [&](QWidget* question) {
    EXPECT_EQ(question->parentWidget(), &page);
    Click(question, "btnNo");
    test::WhenModal("dlg283", [](QWidget* second) {
      Find<QCheckBox>(second, "confirmCheck")->click();
      Click(second, "btnYes");
    });
  });
  page.show();
  ASSERT_TRUE(WaitFor([&] { return Ended(page); }));
  EXPECT_TRUE(Exists(a));
  EXPECT_FALSE(Exists(b));
  EXPECT_EQ(wipe.confirmWipe, 0u);
  EXPECT_TRUE(Lines(page).contains(" 300 of 300 bytes processed "));
  Click(&page, ControlName(2998));
}

TEST_F(JobPageTest, AbortHalfWayLeavesTheRestAndNeedsConfirming) {
  // Many passes over a large file, so that the abort lands inside it even on a fast idle machine (the
  // job must still run at the first tick of the progress timer); the small file comes after it.
  const std::string large = Add("a.bin", 64 << 20);
  const std::string small = Add("b.txt", 100);
  wipe.wipePasses = 40;
  wipe.confirmCancel = 1;
  wipe.loggingLevel = 1;
  JobPage page(nullptr, WipeJobPageSpec(files, wipe, log.get(), logPath));
  page.show();
  // A tick of the progress timer (on a busy machine the first one may show a later second): nothing is
  // done before the large file is (the wipe counts whole files), so no throughput yet.
  ASSERT_TRUE(WaitFor([&] { return ControlText(page, 2193).startsWith("Time: 00:00:"); }));
  EXPECT_TRUE(page.running());
  EXPECT_EQ(ControlText(page, 2189), "67108964 byte(s) left ");
  EXPECT_EQ(ControlText(page, 2191), "0 byte(s) done ");
  EXPECT_EQ(ControlText(page, 2195), "");
  EXPECT_TRUE(ControlText(page, 2202).startsWith(" Wipe Pass: "));
  test::WhenModal("dlg252", [](QWidget* question) { Click(question, "btnYes"); });
  Click(&page, ControlName(2998));
  ASSERT_TRUE(WaitFor([&] { return Ended(page); }));

  EXPECT_TRUE(Exists(large));
  EXPECT_TRUE(Exists(small));
  const QStringList lines = Lines(page);
  const QString thread = QString::number(page.threadNumber());
  EXPECT_TRUE(lines.contains("Current thread " + thread + " aborted by user !"));
  EXPECT_FALSE(lines.filter("failed").size());
  EXPECT_FALSE(lines.filter("successfully completed").size());
  // The page closes only now, with result 0, and AbortRequested is cleared.
  Click(&page, ControlName(2998));
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(page.result(), 0);
  EXPECT_FALSE(AbortRequested);
}

// A job of many small files: three lines a file, one completed in place. Every line reaches the list in
// order before the closing summary, and the list moves its current line once per batch, not once per
// line (which laid out every row again each time and froze the window).
TEST_F(JobPageTest, ManyLinesFromTheWorkerArriveInOrderInBatches) {
  constexpr int kFiles = 20000;
  JobPageSpec spec;
  spec.summary = {{"Encryption of 20000 files, 0 bytes ..."}};
  spec.worker = [](const JobRun& run) {
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "f" + std::to_string(i);
      run.owner->AppendProgressLine("Compressing " + name + " using ZIP");
      run.owner->ReplaceLastProgressLine("Compressing " + name + " using ZIP, Ratio: 1.0%");
      run.owner->AppendProgressLine("Encrypting " + name + " using CBC");
    }
    return 1;
  };
  JobPage page(nullptr, std::move(spec));
  auto* list = Find<QListView>(&page, ControlName(2207));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->uniformItemSizes());
  QSignalSpy currentChanges(list->selectionModel(), &QItemSelectionModel::currentChanged);
  page.show();
  ASSERT_TRUE(WaitFor([&] { return Ended(page); }));

  const QStringList lines = Lines(page);
  const QString thread = QString::number(page.threadNumber());
  ASSERT_EQ(lines.size(), 2 + 2 * kFiles + 3);
  EXPECT_EQ(lines[1], "Thread " + thread + " at priority 1 created");
  for (int i = 0; i < kFiles; ++i) {
    const QString name = QStringLiteral("f%1").arg(i);
    ASSERT_EQ(lines[2 + 2 * i], "Compressing " + name + " using ZIP, Ratio: 1.0%");
    ASSERT_EQ(lines[3 + 2 * i], "Encrypting " + name + " using CBC");
  }
  EXPECT_EQ(lines[2 + 2 * kFiles], "Thread " + thread + " successfully completed !");
  EXPECT_EQ(list->currentIndex().row(), lines.size() - 1);
  EXPECT_LT(currentChanges.count(), kFiles / 100);
  Click(&page, ControlName(2998));
}

// The worker's control texts wait for the next tick, but not past its end: its last texts show when it
// ends, and the page's closing texts replace them, never the other way round.
TEST_F(JobPageTest, TheWorkersLastControlTextsComeBeforeTheClosingOnes) {
  JobPageSpec spec;
  spec.worker = [](const JobRun& run) {
    for (int left = 1000; left >= 1; --left) {
      run.owner->SetControlText(2186, " Input file: /d/f" + std::to_string(left) + " ");
      run.owner->SetControlText(2188, std::to_string(left) + " file(s) left ");
    }
    return 1;
  };
  JobPage page(nullptr, std::move(spec));
  page.show();
  ASSERT_TRUE(test::WaitUntil([&] { return Ended(page); }));
  EXPECT_EQ(ControlText(page, 2186), " Input file: /d/f1 ");
  EXPECT_EQ(ControlText(page, 2188), "0 file(s) left ");
  QTest::qWait(3 * ProgressList::kTickMs);
  EXPECT_EQ(ControlText(page, 2188), "0 file(s) left ");
  Click(&page, ControlName(2998));
}

TEST_F(JobPageTest, WithoutAWorkerThePageIdlesAndAbortCloses) {
  JobPageSpec spec;
  spec.title = QStringLiteral("Encryption Wizard (Step 4 of 4)");
  spec.helpTopic = 23;
  spec.mailButton = true;
  spec.summary = {{"Encryption of 0 files, 0 bytes ..."}};
  JobPage page(nullptr, std::move(spec));
  page.show();
  test::Settle();
  EXPECT_EQ(Lines(page), QStringList({"Encryption of 0 files, 0 bytes ..."}));
  EXPECT_FALSE(page.running());
  auto* mail = Find<QPushButton>(&page, ControlName(2947));
  ASSERT_NE(mail, nullptr);
  EXPECT_FALSE(mail->isEnabled());
  QMenu* menu = page.BuildContextMenu();
  QStringList entries;
  for (QAction* a : menu->actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(entries, QStringList({"&Abort", "&Mail", "-", "About", "Help"}));
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  delete menu;
  QTest::keyClick(&page, Qt::Key_Escape);
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(page.result(), 0);
}

TEST_F(JobPageTest, MinimizingThePageMinimizesTheMainWindow) {
  QWidget mainWindow;
  mainWindow.show();
  JobPageSpec spec;
  JobPage page(&mainWindow, std::move(spec));
  page.show();
  test::Settle();
  page.setWindowState(Qt::WindowMinimized);
  test::Settle();
  EXPECT_TRUE(mainWindow.isMinimized());
  EXPECT_FALSE(page.isMinimized());
  page.reject();
}

TEST(JobPageScale, ProgressDivisorKeepsTheBarWithin16Bits) {
  EXPECT_EQ(ProgressDivisorOf(0), 1u);
  EXPECT_EQ(ProgressDivisorOf(65535), 1u);
  EXPECT_EQ(ProgressDivisorOf(65536), 2u);
  EXPECT_EQ(65536 / ProgressDivisorOf(65536), 32768u);
  const uint64_t huge = 5ull << 40;
  EXPECT_LE(huge / ProgressDivisorOf(huge), 65535u);
}

}  // namespace
}  // namespace tessaro::ui
