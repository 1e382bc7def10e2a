// Start-up and shut-down of the program over the real settings, login and log engines: the first run,
// the login accepted, refused and cancelled, the command line, and what is left when the program ends.
//
// The settings model and the program log are process-wide, so each test needs a process of its own:
// CTest runs every test separately. A second start-up in one process is skipped, not failed.

#include "shell/program.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "archive/archive_job.h"
#include "archive/archive_writer.h"
#include "keys/key_hooks.h"
#include "keys/login_password.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "operations/ui/file_selection_step.h"
#include "selection/file_list.h"
#include "selection/ui/file_list_model.h"
#include "selection/ui/file_list_panel.h"
#include "selection/ui/item_view_stack.h"
#include "settings/registry_store.h"
#include "settings/settings_model.h"
#include "settings/settings_table.h"
#include "shell/settings_dialogs.h"
#include "shell/tab_page.h"
#include "shell/wizard_context.h"
#include "tests/support/cheap_login_hash.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "secret-1";

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int startups = 0;
    if (++startups > 1) GTEST_SKIP() << "one start-up per process: run this test alone (as CTest does)";
    test::EnsureApplication();
    // Everything the program touches lives in this test's folders.
    for (const char* name : {"home", "config", "data", "state", "run", "tmp", "start"}) fs::create_directory(root_.File(name));
    fs::permissions(root_.File("run"), fs::perms::owner_all, fs::perm_options::replace);
    const std::pair<const char*, const char*> folders[] = {{"TESSARO_HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_STATE_HOME", "state"},
                                                           {"XDG_RUNTIME_DIR", "run"},
                                                           {"TMPDIR", "tmp"}};
    for (const auto& [variable, folder] : folders) {
      const char* old = std::getenv(variable);
      oldEnvironment_.emplace_back(variable, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(variable, root_.File(folder).c_str(), 1);
    }
    oldFolder_ = fs::current_path();
    fs::current_path(root_.File("start"));
  }
  void TearDown() override {
    if (!oldFolder_.empty()) fs::current_path(oldFolder_);
    for (const auto& [variable, value] : oldEnvironment_) {
      if (value)
        setenv(variable.c_str(), value->c_str(), 1);
      else
        unsetenv(variable.c_str());
    }
  }

  // A registry in which the first run has been done with kPassword, as by an earlier run.
  void InstallEarlierRun() {
    SettingsModel earlier(&unusedFilter_);
    LoginHooks hooks = MakeKeyLoginHooks(nullptr);
    hooks.chooseLoginPassword = [](UiSink*) {
      return std::optional<SecretBuffer>(MakeRunningLoginPassword(kPassword));
    };
    earlier.SetLoginHooks(std::move(hooks));
    const std::optional<StartupContext> context = ReadStartupContext();
    ASSERT_TRUE(context);
    earlier.PrepareDefaults(nullptr, *context);
    ASSERT_EQ(earlier.CheckFirstRun(nullptr), 1);
  }

  static bool Installed() {
    RegKey key;
    uint32_t installed = 0;
    return OpenRegKey(nullptr, &key, kRootSettings, kUnInstallSection, RegAccess::Read) &&
           QueryRegNumber(nullptr, key, kRootSettings, kInstalledValue, &installed);
  }

  std::string RegistryBytes() const { return test::ReadFile(root_.File("home") + "/registry.db"); }
  size_t TemporaryFiles() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(root_.File("tmp")), fs::directory_iterator()));
  }
  // The program's own files live in the state folder, not in the folder the program started in.
  std::string Log() const { return test::ReadFile(root_.File("state") + "/tessaro/KSV98.LOG"); }

  // Types into the named password fields of a dialog and presses OK.
  static void Type(QWidget* dialog, std::initializer_list<std::pair<const char*, const char*>> fields) {
    for (const auto& [name, text] : fields) dialog->findChild<QLineEdit*>(name)->setText(text);
  }
  // Expects an error box with this caption and text next, and closes it.
  static void ExpectErrorBox(const QString& caption, const QString& text) {
    test::QueueAnswer({.textContains = text, .caption = caption});
  }

  test::ModalAnswerQueue answers_;
  test::TempDir root_;
  test::CheapLoginHash cheap_;
  fs::path oldFolder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> oldEnvironment_;
  FilterSet unusedFilter_;
  Program program_;
};

TEST_F(StartupTest, FirstRunAsksForThePasswordOnceAndLogsTheRun) {
  test::WhenModal("dlg382", [](QWidget* d) {
    Type(d, {{"ctl2300", kPassword}, {"ctl2299", "something else"}});
    ExpectErrorBox("OnOK()", "OnOK() : Keys have to be the same !");
    test::Click(d, "ctl2999");
    ASSERT_TRUE(d->isVisible()) << "a differing confirmation keeps the dialog open";
    Type(d, {{"ctl2300", "short"}, {"ctl2299", "short"}});
    ExpectErrorBox("OnOK()", "OnOK() : Key length must be in the range of (6 - 32) characters !");
    test::Click(d, "ctl2999");
    ASSERT_TRUE(d->isVisible());
    Type(d, {{"ctl2300", kPassword}, {"ctl2299", kPassword}});
    test::Click(d, "ctl2999");
  });
  // A log an earlier version kept in the start folder.
  const std::string oldLog = root_.Write("start/KSV98.LOG", "an earlier run\r\n");
  ASSERT_TRUE(program_.Start(""));
  EXPECT_TRUE(Installed());
  EXPECT_TRUE(IsLoggedIn()) << "the first-run choice logs the user in; no login dialog follows";
  EXPECT_EQ(RunningSettings().general.logFile, root_.File("state") + "/tessaro/KSV98.LOG");
  EXPECT_EQ(RunningSettings().decryption.listFile, root_.File("state") + "/tessaro/KSV98.DEC");
  EXPECT_EQ(program_.window()->tabControl()->count(), 4);
  EXPECT_EQ(program_.window()->currentPage()->objectName(), "page201");

  program_.window()->close();  // the shut-down sequence
  const std::string log = Log();
  EXPECT_NE(log.find("*** Program started at "), std::string::npos);
  EXPECT_NE(log.find("Tessaro for Windows 98, Version: 1.0.0007\r\n"), std::string::npos);
  EXPECT_NE(log.find("*** Program stopped at "), std::string::npos);
  EXPECT_EQ(log.find(kPassword), std::string::npos) << "the password never reaches the log";
  EXPECT_EQ(TemporaryFiles(), 0u) << "the log's working copy is merged and gone";
  EXPECT_EQ(test::ReadFile(oldLog), "an earlier run\r\n") << "the log in the old place is left alone";
}

TEST_F(StartupTest, RefusingTheFirstRunPasswordEndsWithoutWriting) {
  test::QueueAnswer({.caption = "Doswidanja"});
  test::WhenModal("dlg382", [&](QWidget* d) { test::Click(d, "ctl2998"); });
  EXPECT_FALSE(program_.Start(""));
  EXPECT_FALSE(Installed());
  EXPECT_TRUE(Log().empty()) << "start-up ended before the log";
  EXPECT_EQ(TemporaryFiles(), 0u);
}

// The login of a later run: accepted, refused and then cancelled, or cancelled at once.
struct LoginCase {
  std::vector<const char*> wrong;  // refused first, one "Wrong Login Key" each
  const char* final;               // the last entry; nullptr: Cancel
};

void PrintTo(const LoginCase& c, std::ostream* os) {
  *os << c.wrong.size() << " wrong, then " << (c.final ? "the password" : "Cancel");
}

class LoginTest : public StartupTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginTest, DecidesBetweenStoredAndBuiltInSettings) {
  const LoginCase& c = GetParam();
  InstallEarlierRun();
  // Stored settings that differ from the built-in defaults show which ones the run uses.
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Encryption", "Thread Level", 0), 1);
  const std::string before = RegistryBytes();
  test::WhenModal("dlg380", [&](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Enter your Login Password");
    for (const char* wrong : c.wrong) {
      Type(d, {{"ctl2300", wrong}});
      ExpectErrorBox("OnOK()", "Wrong Login Key");
      test::Click(d, "ctl2999");
      ASSERT_TRUE(d->isVisible()) << "a wrong password may be tried again";
    }
    if (c.final) {
      Type(d, {{"ctl2300", c.final}});
      test::Click(d, "ctl2999");
    } else {
      test::Click(d, "ctl2998");
    }
  });
  ASSERT_TRUE(program_.Start(""));
  const bool loggedIn = c.final != nullptr;
  EXPECT_EQ(IsLoggedIn(), loggedIn);
  EXPECT_EQ(RunningSettings().encryption.threadLevel, loggedIn ? 0u : 2u);
  program_.window()->close();
  if (!loggedIn) {
    EXPECT_EQ(RegistryBytes(), before) << "a refused login leaves the stored settings untouched";
  }
  EXPECT_EQ(TemporaryFiles(), 0u);
  const std::string log = Log();
  EXPECT_NE(log.find("*** Program stopped at "), std::string::npos);
  EXPECT_EQ(log.find(kPassword), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Answers, LoginTest,
                         ::testing::Values(LoginCase{{}, kPassword},
                                           LoginCase{{"Secret-1"}, kPassword},  // letter case matters
                                           LoginCase{{"wrong", "secret-"}, nullptr}, LoginCase{{}, nullptr}));

// A login refused at start-up can be made up later with the "Login" command of a wizard step: the
// stored settings are then loaded and the settings dialogs can save.
TEST_F(StartupTest, WizardLoginAfterARefusedStartupLoadsTheSettingsAndEnablesSave) {
  InstallEarlierRun();
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Encryption", "Thread Level", 0), 1);
  test::WhenModal("dlg380", [](QWidget* d) { test::Click(d, "ctl2998"); });
  ASSERT_TRUE(program_.Start(""));
  ASSERT_FALSE(IsLoggedIn());
  EXPECT_EQ(RunningSettings().encryption.threadLevel, 2u) << "the built-in value";

  WizardLists lists;
  EncryptionWizardContext context;
  FillKeyWizardContext(context, 0, program_.window(), lists);
  EncryptionKeyStep step(program_.window(), context);
  step.show();
  QMenu* menu = step.BuildContextMenu();
  QAction* login = menu->findChild<QAction*>(CommandName(2965));
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(login->isEnabled()) << "offered while logged out";
  test::WhenModal("dlg380", [](QWidget* d) {
    Type(d, {{"ctl2300", kPassword}});
    test::Click(d, "ctl2999");
  });
  login->trigger();
  delete menu;
  ASSERT_TRUE(IsLoggedIn());
  EXPECT_EQ(RunningSettings().encryption.threadLevel, 0u) << "the stored settings are loaded";
  EXPECT_EQ(step.findChild<QComboBox*>(ControlName(2209))->currentIndex(), 0) << "and shown by the step";

  SettingsDialog settings(program_.window(), QStringLiteral("Encryption Settings"), EncryptionSettingsTabs(AppSettings()),
                          SettingsHooks(AppSettings(), program_.window()));
  settings.show();
  settings.tabs()->setCurrentIndex(3);
  ASSERT_TRUE(settings.saveButton()->isEnabled());
  QTest::keyClick(settings.currentPage()->findChild<QComboBox*>(ControlName(2216)), Qt::Key_Home);
  test::Click(&settings, ControlName(2996));
  uint32_t compression = 1;
  RegKey key;
  ASSERT_TRUE(OpenRegKey(nullptr, &key, kRootSettings, "Encryption", RegAccess::Read));
  ASSERT_TRUE(QueryRegNumber(nullptr, key, kRootSettings, "Compression Type", &compression));
  EXPECT_EQ(compression, 0u) << "Save wrote the store";
  settings.reject();
  step.reject();
  program_.window()->close();
}

// The command line, with the login cancelled (it does not matter here).
class CommandLineStartTest : public StartupTest {
 protected:
  // An archive in the start folder holding one file of `text`, written by the engine.
  std::string MakeArchive(const std::string& name, const std::string& text) {
    const std::string source = root_.Write("sources/" + name + ".txt", text);
    test::RecordingSink sink;
    ArchiveJob job;
    job.window = job.progressList = &sink;
    job.temporaryFolder = root_.File("tmp");
    OutputGroup group{(fs::current_path() / name).string(), {{source}}};
    EXPECT_EQ(encode(job, &group), 1);
    return group.szPath;
  }

  bool StartWith(const std::string& line) {
    InstallEarlierRun();
    test::WhenModal("dlg380", [](QWidget* d) { test::Click(d, "ctl2998"); });
    return program_.Start(line);
  }
};

TEST_F(CommandLineStartTest, DecryptionNamesBecomeTheWizardsListFile) {
  const std::string absolute = root_.Write("elsewhere/abs.ksv98", "x");
  // Relative names are taken from the start folder.
  fs::create_directory("sub");
  std::ofstream("a.ksv98") << "x";
  std::ofstream("sub/my file.ksv98") << "x";
  // Files of no known kind: the wizard opens on an empty list.
  int rows = -1;
  test::WhenModal("dlg211", [&rows](QWidget* step1) {
    auto* panel = step1->findChild<FileListPanel*>();
    ASSERT_NE(panel, nullptr);
    test::WaitUntil([] { return false; }, 300);  // the list file is read 50 ms after the step shows
    rows = panel->model()->rowCount();
    test::Click(step1, "ctl2998");
  });
  ASSERT_TRUE(StartWith("-d a.ksv98 missing.ksv98 \"sub/my file.ksv98\" " + absolute));
  EXPECT_EQ(rows, 0);
  const std::string list = program_.commandLineListFile();
  ASSERT_FALSE(list.empty());
  const std::string start = fs::current_path().string();
  EXPECT_EQ(test::ReadFile(list), start + "/a.ksv98\n" + start + "/sub/my file.ksv98\n" + absolute + "\n");
  EXPECT_EQ(RunningSettings().decryption.listFile, list);
  EXPECT_EQ(RunningSettings().decryption.loadList, 1u);
  program_.window()->close();
  EXPECT_FALSE(fs::exists(list)) << "the list file is gone after the program ends";
  EXPECT_EQ(TemporaryFiles(), 0u);
}

// "tessaro -d A B": the Decryption wizard is open on both archives when start-up ends, both selected, so
// that "&Next >>" goes on at once.
TEST_F(CommandLineStartTest, DecryptionNamesOpenTheWizardOnThoseArchives) {
  const std::string a = MakeArchive("a.ksv98", "first");
  const std::string b = MakeArchive("my b.ksv98", "second");
  std::vector<std::string> listed;
  size_t selected = 0;
  bool nextEnabled = false;
  test::WhenModal("dlg211", [&](QWidget* step1) {
    auto* panel = step1->findChild<FileListPanel*>();
    test::WaitUntil([panel] { return panel->model()->rowCount() == 2; }, 5000);
    test::WaitUntil([panel] { return panel->view()->SelectedRows().size() == 2; }, 5000);
    for (int row = 0; row < panel->model()->rowCount(); ++row) listed.push_back(panel->model()->NodeAt(row)->szPath);
    selected = panel->view()->SelectedRows().size();
    nextEnabled = step1->findChild<QPushButton*>("ctl2993")->isEnabled();
    test::Click(step1, "ctl2998");
  });
  ASSERT_TRUE(StartWith("-d a.ksv98 \"my b.ksv98\""));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{a, b}));
  EXPECT_EQ(selected, 2u);
  EXPECT_TRUE(nextEnabled);
  program_.window()->close();
  EXPECT_EQ(TemporaryFiles(), 0u);
}

TEST_F(CommandLineStartTest, DecryptionNamesThatDoNotExistGiveAnEmptyList) {
  test::WhenModal("dlg211", [](QWidget* step1) { test::Click(step1, "ctl2998"); });
  ASSERT_TRUE(StartWith("-d gone.ksv98"));
  EXPECT_EQ(test::ReadFile(program_.commandLineListFile()), "");
  program_.window()->close();
  EXPECT_EQ(TemporaryFiles(), 0u);
}

// "-w" opens the Wipe wizard at start-up with the named files and folders, relative ones taken from the
// start folder, in step 1's list.
TEST_F(CommandLineStartTest, WipeNamesOpenTheWipeWizardWithThem) {
  fs::create_directories("sub dir/deeper");
  std::ofstream("a.txt") << "a";
  std::ofstream("sub dir/b.txt") << "bb";
  std::ofstream("sub dir/deeper/c.txt") << "ccc";
  std::vector<std::string> listed;
  bool opened = false;
  // The wizard opens once the login is over, at a time the test cannot know.
  std::unique_ptr<QObject> wizard = test::WhileModal([&](QWidget* modal) {
    if (opened || modal->objectName() != "dlg215") return;
    opened = true;
    test::WaitUntil([] { return SelectedFileCount.load() == 3u; }, 5000);
    for (const FileListNode* node = static_cast<FileSelectionStep*>(modal)->panel()->list().first(); node; node = node->pNext)
      listed.push_back(node->szPath);
    test::Click(modal, "ctl2998");
  });
  ASSERT_TRUE(StartWith("-w a.txt \"sub dir\""));
  EXPECT_TRUE(opened);
  const std::string start = fs::current_path().string();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed,
            (std::vector<std::string>{start + "/a.txt", start + "/sub dir/b.txt", start + "/sub dir/deeper/c.txt"}));
  EXPECT_TRUE(fs::exists("a.txt")) << "nothing is wiped before the user says so";
  program_.window()->close();
}

TEST_F(CommandLineStartTest, SpeedOutsideTheRangeGivesFive) {
  ASSERT_TRUE(StartWith("-p 11"));
  EXPECT_EQ(program_.window()->currentPage()->trackbar()->value(), 5);
  EXPECT_TRUE(program_.commandLineListFile().empty());
  program_.window()->close();
}

TEST_F(CommandLineStartTest, TheViewPagesButtonsOpenTheRegistryAndLogViews) {
  ASSERT_TRUE(StartWith(""));
  program_.window()->SelectTab(2);
  TabPage* page = program_.window()->currentPage();
  for (const char* button : {"ctl2040", "ctl2041"}) {
    ASSERT_NE(test::Find<QPushButton>(page, button), nullptr) << button;
    EXPECT_TRUE(test::Find<QPushButton>(page, button)->isEnabled()) << button;
  }
  bool shown = false;
  test::WhenModal("dlg310", [&](QWidget* d) {
    shown = d->findChild<QWidget*>("ctl2060") != nullptr;
    test::Click(d, "ctl2999");
  });
  test::Click(page, "ctl2041");
  EXPECT_TRUE(shown) << "Registry opens the registry view on its tree";
  std::string logShown;
  test::WhenModal("dlg300", [&](QWidget* d) {
    logShown = d->findChild<QLineEdit*>("ctl2532")->text().toStdString();
    test::Click(d, "ctl2998");
  });
  test::Click(page, "ctl2040");
  EXPECT_EQ(logShown, root_.File("state") + "/tessaro/KSV98.LOG") << "Logfile opens the log view on the run's log";
  program_.window()->close();
}

TEST_F(CommandLineStartTest, SpeedZeroStopsTheAnimation) {
  ASSERT_TRUE(StartWith("-p 0"));
  EXPECT_EQ(program_.window()->currentPage()->trackbar()->value(), 0);
  program_.window()->close();
}

}  // namespace
}  // namespace tessaro::ui
