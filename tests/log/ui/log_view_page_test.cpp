// The "&View" page of the View Logfile dialog, driven as a user would: the log's path (typed and
// chosen with Browse), the size limit with its wrapping up-down, Save only through the settings model,
// View through the desktop and Print through a stand-in lp.

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "log/ui/log_view_dialog.h"
#include "log/ui/log_view_page.h"
#include "settings/registry_store.h"
#include "tests/log/ui/first_run_store.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

using test::Click;
using test::Find;

// What the page's settings are in the store.
struct StoredLog {
  // Holds the three log settings whether they come from the store or from the running settings, so
  // that both sides can be compared with one ==.
  std::string path;
  uint32_t limit = 0, size = 0;
  bool operator==(const StoredLog&) const = default;
};

StoredLog ReadStoredLog() {
  StoredLog stored;
  RegKey key;
  // A function that returns a value cannot use ASSERT, so a section that fails to open is recorded
  // here and the defaults are returned.
  EXPECT_EQ(OpenRegKey(nullptr, &key, kRootSettings, "General", RegAccess::Read), 1);
  QueryRegText(nullptr, key, kRootSettings, "LogFile", kPathBufferSize, &stored.path);
  QueryRegNumber(nullptr, key, kRootSettings, "Limit LogFile Size", &stored.limit);
  QueryRegNumber(nullptr, key, kRootSettings, "Maximal LogFile Size", &stored.size);
  return stored;
}

StoredLog RunningLog(const SettingsModel& model) {
  const GeneralSettings& g = model.running().general;
  return {g.logFile, g.limitLogFileSize, g.maximalLogFileSize};
}

class LogViewPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    // A first run logs the user in.
    ASSERT_TRUE(store_.Install());
    // The login comes after the first run, which creates the store it reads. Tests on `model_`
    // therefore start logged in, with Save possible.
    ASSERT_EQ(model_.LoginAndLoadSettings(&store_.sink), 1);
    // Records the address instead of opening a desktop program, and reports success.
    hooks_.openUrl = [this](const QUrl& url) {
      opened_.push_back(url);
      return true;
    };
    // Reads `workingCopy_` when it is called, so a test can set the path after SetUp.
    hooks_.workingCopy = [this] { return workingCopy_; };
  }

  std::unique_ptr<LogViewPage> MakePage() {
    auto page = std::make_unique<LogViewPage>(nullptr, model_, hooks_);
    page->show();
    return page;
  }

  static QLineEdit* Path(QWidget* page) { return Find<QLineEdit>(page, ControlName(2532)); }
  static QCheckBox* Limit(QWidget* page) { return Find<QCheckBox>(page, ControlName(2240)); }
  static QSpinBox* Size(QWidget* page) { return Find<QSpinBox>(page, ControlName(2241)); }

  static void TypePath(QWidget* page, const QString& text) {
    // Typing replaces the selection, so the old path goes with the first character.
    Path(page)->selectAll();
    QTest::keyClicks(Path(page), text);
  }

  // A stand-in lp: copies the file it is given to `printed`, or fails with a message of its own.
  QString StandInLp(bool fails = false) {
    const std::string script = dir_.File(fails ? "lp-failing" : "lp");
    // The stream is a temporary and closes at the end of this statement. The script is thus
    // complete and no longer open for writing when it is made executable and run.
    std::ofstream(script) << "#!/bin/sh\n"
                          << (fails ? "echo 'lp: Error - no default destination available.' >&2; exit 1\n"
                                    : "cat \"$1\" > '" + dir_.File("printed") + "'\n");
    ::chmod(script.c_str(), 0755);
    return QString::fromStdString(script);
  }

  // Has to stay the first member: `model_` and `dir_` are references into it and are bound in the
  // order of declaration.
  test::FirstRunStore store_;
  SettingsModel& model_ = store_.model;
  const test::TempDir& dir_ = store_.dir;
  test::ModalAnswerQueue answers_;
  LogViewHooks hooks_;
  std::vector<QUrl> opened_;
  std::string workingCopy_;
};

TEST_F(LogViewPageTest, ShowsTheRunningSettingsWithTheSizeFieldOnlyUsableWhileLimited) {
  auto page = MakePage();
  EXPECT_EQ(Path(page.get())->text().toStdString(), dir_.File("state") + "/KSV98.LOG");
  EXPECT_FALSE(Limit(page.get())->isChecked());
  // The size is shown even without a limit, but it cannot be edited until the box is checked.
  EXPECT_EQ(Size(page.get())->value(), 32767);
  EXPECT_FALSE(Size(page.get())->isEnabled());
  Limit(page.get())->click();
  EXPECT_TRUE(Size(page.get())->isEnabled());
  EXPECT_EQ(Path(page.get())->accessibleName(), QStringLiteral("Logfile"));
}

TEST_F(LogViewPageTest, TheSizeStepsBetweenItsBoundsAndWrapsRoundAtEitherEnd) {
  auto page = MakePage();
  // The limit is switched on first because a disabled spin box takes no keys.
  Limit(page.get())->click();
  QSpinBox* size = Size(page.get());
  size->setFocus();
  QTest::keyClick(size, Qt::Key_Up);
  EXPECT_EQ(size->value(), 50) << "up from 32767 wraps to 50";
  QTest::keyClick(size, Qt::Key_Down);
  EXPECT_EQ(size->value(), 32767) << "down from 50 wraps to 32767";
  size->selectAll();
  // 20 lies below the lower bound of 50, so it stays an unfinished input and the value remains
  // what it was.
  QTest::keyClicks(size, QStringLiteral("20"));
  EXPECT_EQ(size->value(), 32767) << "a size below 50 is not taken";
}

TEST_F(LogViewPageTest, SaveWritesTheThreeValuesAndOnlyThenChangesTheRunningSettings) {
  auto page = MakePage();
  const std::string chosen = dir_.File("logs/own.log");
  TypePath(page.get(), QString::fromStdString(chosen));
  Limit(page.get())->click();
  Size(page.get())->selectAll();
  // The digits pass through 1 and 10, both below the lower bound of 50, before 100 is reached.
  // These steps must not be refused, or no three-digit size could be typed.
  QTest::keyClicks(Size(page.get()), QStringLiteral("100"));
  ASSERT_TRUE(page->Save());
  // The path lies in a folder "logs" that nothing here creates, so saving does not depend on the
  // file being there.
  const StoredLog expected{chosen, 1, 100};
  EXPECT_EQ(ReadStoredLog(), expected);
  EXPECT_EQ(RunningLog(model_), expected);
  EXPECT_TRUE(test::AskedModals().empty());
}

TEST_F(LogViewPageTest, WithoutALoginSaveWritesNothingAndChangesNothing) {
  const StoredLog before = ReadStoredLog();
  // A later run whose login is cancelled: built-in defaults, not logged in.
  FilterSet filter;
  SettingsModel refused(&filter);
  test::FakeLogin cancelled;
  // An empty optional stands for a login that the user cancels.
  cancelled.typed = std::nullopt;
  refused.SetLoginHooks(cancelled.Hooks());
  refused.PrepareDefaults(&store_.sink, store_.Context());
  ASSERT_EQ(refused.CheckFirstRun(&store_.sink), 1);
  // The call returns 1 even though the login was cancelled, so only IsLoggedIn tells the two
  // outcomes apart.
  ASSERT_EQ(refused.LoginAndLoadSettings(&store_.sink), 1);
  ASSERT_FALSE(refused.IsLoggedIn());
  const StoredLog running = RunningLog(refused);

  LogViewPage page(nullptr, refused, hooks_);
  TypePath(&page, QStringLiteral("/elsewhere.log"));
  // Save is refused as a whole: not even the running settings take the typed path.
  EXPECT_FALSE(page.Save());
  EXPECT_EQ(ReadStoredLog(), before);
  EXPECT_EQ(RunningLog(refused), running);
}

TEST_F(LogViewPageTest, DefaultsChangeOnlyThePageAndApplyOnlyTheRunningSettings) {
  // The running values are changed directly, so they differ from the built-in defaults and from
  // the store. Each check below can then tell which of the three it sees.
  GeneralSettings& running = model_.running().general;
  running.logFile = "/var/log/mine.log";
  running.maximalLogFileSize = 400;
  running.limitLogFileSize = 1;
  const StoredLog stored = ReadStoredLog();
  const StoredLog before = RunningLog(model_);
  {
    auto page = MakePage();
    page->Defaults();
    EXPECT_EQ(Path(page.get())->text().toStdString(), dir_.File("state") + "/KSV98.LOG");
    EXPECT_FALSE(Limit(page.get())->isChecked());
    EXPECT_EQ(Size(page.get())->value(), 32767);
    // Cancel: the page goes away with nothing stored, saved or applied.
  }
  // The page was destroyed at the end of the block without Save or Apply, which is what Cancel
  // amounts to.
  EXPECT_EQ(RunningLog(model_), before);
  EXPECT_EQ(ReadStoredLog(), stored);

  auto page = MakePage();
  TypePath(page.get(), QStringLiteral("/var/log/other.log"));
  ASSERT_TRUE(page->Apply());
  // Only the path was typed. The 1 and the 400 came from the running settings when the page was
  // opened and go back unchanged.
  EXPECT_EQ(RunningLog(model_), (StoredLog{"/var/log/other.log", 1, 400}));
  EXPECT_EQ(ReadStoredLog(), stored) << "Apply writes nothing to the store";
}

TEST_F(LogViewPageTest, BrowseAsksForTheLogFileAndViewOpensThePathShown) {
  auto page = MakePage();
  const QString chosen = QString::fromStdString(dir_.File("chosen.log"));
  test::QueueFileDialogAnswer(chosen);
  Click(page.get(), ControlName(2980));
  const test::AskedModal& asked = test::AskedModals().at(0);
  EXPECT_EQ(asked.file.caption, QStringLiteral("Specify your default logfile !"));
  EXPECT_TRUE(asked.file.save) << "a file that does not exist yet may be chosen";
  EXPECT_FALSE(asked.file.confirmOverwrite);
  EXPECT_EQ(asked.file.nameFilters, QStringList({"Log Files (*.log)", "All Files (*)"}));
  EXPECT_EQ(asked.file.defaultSuffix, QStringLiteral("log"));
  EXPECT_EQ(Path(page.get())->text(), chosen);

  // View uses the path in the field as it stands, with no Save or Apply before it.
  Click(page.get(), ControlName(2994));
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], QUrl::fromLocalFile(chosen));
  // A relative name is a file of the program's own folder.
  TypePath(page.get(), QStringLiteral("run.log"));
  Click(page.get(), ControlName(2994));
  EXPECT_EQ(opened_.at(1), QUrl::fromLocalFile(QString::fromStdString(dir_.File("state") + "/run.log")));
  // A desktop that cannot open it is said so.
  hooks_.openUrl = [](const QUrl&) { return false; };
  // A new page is made after the hook was replaced, so that it works with the failing one.
  auto second = MakePage();
  test::QueueAnswer({.caption = QStringLiteral("View")});
  Click(second.get(), ControlName(2994));
}

TEST_F(LogViewPageTest, PrintHandsTheRunsWorkingCopyToLp) {
  workingCopy_ = dir_.Write("ksv98c1.txt", "*** Program started at today ***\r\n");
  // The program is set before the page is made, as the page receives the hooks on construction.
  hooks_.printProgram = StandInLp();
  auto page = MakePage();
  Click(page.get(), ControlName(2949));
  ASSERT_TRUE(test::WaitUntil([&] { return test::ReadFile(dir_.File("printed")).size() > 0; }, 10000));
  EXPECT_EQ(test::ReadFile(dir_.File("printed")), "*** Program started at today ***\r\n");

  // Without a working copy nothing is printed and nothing is said.
  std::remove(dir_.File("printed").c_str());
  // The earlier output was removed just before, so any content found later would have to come from
  // this second attempt.
  workingCopy_ = dir_.File("gone.txt");
  auto second = MakePage();
  Click(second.get(), ControlName(2949));
  test::Settle();
  // That nothing is printed gives no event to wait for, so a fixed time is allowed for a print
  // that should not happen.
  QTest::qWait(300);
  EXPECT_TRUE(test::ReadFile(dir_.File("printed")).empty());

  // lp's own complaint is shown.
  workingCopy_ = dir_.Write("ksv98c2.txt", "line\r\n");
  hooks_.printProgram = StandInLp(true);
  auto third = MakePage();
  test::QueueAnswer({.textContains = QStringLiteral("no default destination"), .caption = QStringLiteral("Print")});
  Click(third.get(), ControlName(2949));
  // The count of exactly 1 also shows that the two earlier prints, the good one and the one
  // without a working copy, brought up no message.
  ASSERT_TRUE(test::WaitUntil([&] { return test::AskedModals().size() == 1; }, 10000));
}

TEST_F(LogViewPageTest, WithoutLpPrintIsDisabledAndSaysWhy) {
  // An empty program name stands for a system without lp.
  hooks_.printProgram.clear();
  auto page = MakePage();
  QPushButton* print = Find<QPushButton>(page.get(), ControlName(2949));
  EXPECT_FALSE(print->isEnabled());
  EXPECT_TRUE(print->toolTip().contains(QStringLiteral("lp")));
  QMenu menu;
  page->FillContextMenu(&menu);
  QStringList entries;
  // Disabled entries are marked in their text, so one comparison covers names, order and state,
  // with Print as the only entry that is off.
  for (QAction* a : menu.actions()) entries << a->text() + (a->isEnabled() ? "" : " (grayed)");
  EXPECT_EQ(entries, QStringList({"Browse", "Limit Size", "Print (grayed)", "View"}));
}

// The whole dialog in a later run whose login was cancelled at start-up.
class LogViewDialogTest : public LogViewPageTest {
 protected:
  void SetUp() override {
    LogViewPageTest::SetUp();
    // The stored path is made different from the built-in one before the later run starts, so the
    // path on the page tells which source it came from.
    ASSERT_EQ(StoreRegText(nullptr, kRootSettings, "General", "LogFile", "/var/log/stored.log"), 1);
    later_.SetLoginHooks(laterLogin_.Hooks());
    later_.PrepareDefaults(&store_.sink, store_.Context());
    laterLogin_.typed = std::nullopt;
    ASSERT_EQ(later_.CheckFirstRun(&store_.sink), 1);
    ASSERT_EQ(later_.LoginAndLoadSettings(&store_.sink), 1);
    ASSERT_FALSE(later_.IsLoggedIn());
  }

  std::unique_ptr<SettingsDialog> Open() {
    // Both functions ask `later_` when they are called, so a login made while the dialog is open
    // is seen at once.
    SettingsDialogHooks hooks{[this] { return later_.IsLoggedIn(); },
                              [this] { return later_.Login(&store_.sink) == 1; }};
    auto dialog = MakeLogViewDialog(nullptr, later_, hooks_, hooks);
    dialog->show();
    return dialog;
  }

  static void Trigger(SettingsDialog& dialog, const QString& name) {
    // The menu is built anew for each command, so its entries show the state of that moment, for
    // example after a login.
    std::unique_ptr<QMenu> menu(dialog.BuildContextMenu());
    QAction* entry = menu->findChild<QAction*>(name);
    ASSERT_NE(entry, nullptr) << name.toStdString();
    // Triggering a disabled action does nothing in Qt, so without this check the test would fail
    // later at a less telling place.
    ASSERT_TRUE(entry->isEnabled()) << name.toStdString();
    entry->trigger();
  }

  test::FakeLogin laterLogin_;
  FilterSet laterFilter_;
  SettingsModel later_{&laterFilter_};
};

TEST_F(LogViewDialogTest, ALoginOpensSaveAndReloadsThePageFromTheStore) {
  auto dialog = Open();
  EXPECT_EQ(dialog->objectName(), QStringLiteral("dlg300"));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("View Logfile"));
  EXPECT_EQ(dialog->helpTopic(), 120);
  EXPECT_FALSE(dialog->saveButton()->isEnabled()) << "no Save before a login";
  EXPECT_EQ(Path(dialog->currentPage())->text().toStdString(), dir_.File("state") + "/KSV98.LOG")
      << "the built-in defaults of a run without a login";

  // From here on the login gets a password, so the menu command succeeds where start-up was
  // cancelled.
  laterLogin_.typed = std::string("first choice");
  Trigger(*dialog, QStringLiteral("cmd2965"));
  EXPECT_TRUE(dialog->saveButton()->isEnabled());
  QWidget* page = dialog->currentPage();
  EXPECT_EQ(Path(page)->text(), QStringLiteral("/var/log/stored.log")) << "the page shows what the store holds";

  Limit(page)->click();
  Click(dialog.get(), ControlName(2996));
  EXPECT_TRUE(dialog->isVisible()) << "Save keeps the dialog open";
  // The path was loaded from the store and the size was never touched, so only the limit changes,
  // from 0 to 1.
  EXPECT_EQ(ReadStoredLog(), (StoredLog{"/var/log/stored.log", 1, 32767}));
  TypePath(page, QStringLiteral("/var/log/applied.log"));
  Click(dialog.get(), ControlName(2999));
  EXPECT_EQ(dialog->result(), QDialog::Accepted) << "Apply closes the dialog";
  EXPECT_EQ(later_.running().general.logFile, "/var/log/applied.log");
  // Apply reached the running settings alone, so the store still has the path from before.
  EXPECT_EQ(ReadStoredLog().path, "/var/log/stored.log");
}

TEST_F(LogViewDialogTest, DefaultsThenCancelLeavesEverySettingAsItWas) {
  later_.running().general.logFile = "/var/log/running.log";
  // The limit is on while the default is off, which makes the effect of the Defaults button
  // visible in the check box.
  later_.running().general.limitLogFileSize = 1;
  const StoredLog running = RunningLog(later_), stored = ReadStoredLog();
  auto dialog = Open();
  Click(dialog.get(), ControlName(2979));
  EXPECT_FALSE(Limit(dialog->currentPage())->isChecked()) << "the page shows the defaults";
  Click(dialog.get(), ControlName(2998));
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(RunningLog(later_), running);
  EXPECT_EQ(ReadStoredLog(), stored);
}

}  // namespace
}  // namespace tessaro::ui
