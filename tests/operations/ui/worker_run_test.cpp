// The run of a job's worker: its result reaches the window's thread after what the worker queued, Abort
// reaches the work, and a run destroyed while its work waits for the window answers it until it ends.

#include "widgets/worker_run.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/errors.h"
#include "tests/support/gui_test_support.h"
#include "widgets/ui_thread.h"

namespace tessaro::ui {
namespace {

class WorkerRunTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApplication(); }
  void TearDown() override { AbortRequested = false; }
};

TEST_F(WorkerRunTest, EndsWithTheExitCodeAfterWhatTheWorkQueued) {
  for (int exitCode : {0, 1}) {
    QLabel label;
    WorkerRun run(10);
    run.DeliverBeforeEnd(&label);
    QString textAtEnd;
    QObject::connect(&run, &WorkerRun::ended, &label, [&] { textAtEnd = label.text(); });
    QSignalSpy ended(&run, &WorkerRun::ended);
    ASSERT_TRUE(run.Create([&] {
      QMetaObject::invokeMethod(&label, [&label] { label.setText("last progress"); });
      return exitCode;
    }));
    EXPECT_NE(run.threadNumber(), 0);
    EXPECT_FALSE(run.running()) << "created, not started";
    run.Start();
    EXPECT_TRUE(run.running());
    ASSERT_TRUE(test::WaitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(ended.at(0).at(0).toInt(), exitCode);
    EXPECT_EQ(textAtEnd, "last progress");
    EXPECT_FALSE(run.running());
  }
}

TEST_F(WorkerRunTest, EndsAsSoonAsTheWorkReturnsNotAtTheNextPoll) {
  WorkerRun run(3'600'000);  // a poll that never comes while the test runs
  QSignalSpy ended(&run, &WorkerRun::ended);
  ASSERT_TRUE(run.Create([] { return 1; }));
  run.Start();
  ASSERT_TRUE(test::WaitUntil([&] { return ended.count() == 1; }));
  EXPECT_EQ(ended.at(0).at(0).toInt(), 1);
  EXPECT_FALSE(run.running());
}

TEST_F(WorkerRunTest, AbortReachesTheWork) {
  WorkerRun run(10);
  QSignalSpy ended(&run, &WorkerRun::ended);
  ASSERT_TRUE(run.Create([] {
    while (!AbortRequested) std::this_thread::yield();
    return 0;
  }));
  run.Start();
  run.Abort();
  ASSERT_TRUE(test::WaitUntil([&] { return ended.count() == 1; }));
  EXPECT_EQ(ended.at(0).at(0).toInt(), 0);
}

TEST_F(WorkerRunTest, DestroyedWhileTheWorkWaitsForTheWindowItAnswersAndEndsIt) {
  QLabel label;
  std::atomic<bool> asked{false}, answered{false}, stopped{false};
  auto run = std::make_unique<WorkerRun>(10);
  bool ended = false;
  QObject::connect(run.get(), &WorkerRun::ended, &label, [&] { ended = true; });
  ASSERT_TRUE(run->Create([&] {
    while (!asked) std::this_thread::yield();
    // A question to the window's thread, as GuiOwner asks one, after the run began its end.
    RunOnUiThread(&label, [&] { answered = true; });
    while (!AbortRequested) std::this_thread::yield();
    stopped = true;
    return 0;
  }));
  run->Start();
  asked = true;
  run.reset();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(stopped);
  test::Settle();
  EXPECT_FALSE(ended) << "a run destroyed before its end never reports one";
}

TEST_F(WorkerRunTest, ACreatedRunNeverStartedEndsWithoutRunningItsWork) {
  bool ran = false;
  {
    WorkerRun run;
    ASSERT_TRUE(run.Create([&] {
      ran = true;
      return 1;
    }));
  }
  EXPECT_FALSE(ran);
  EXPECT_FALSE(AbortRequested);
}

}  // namespace
}  // namespace tessaro::ui
