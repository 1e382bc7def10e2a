// The wipe wizard driven as a user would: from the main window's button through the selection and the
// review of the settings to the job page's "OK", and the review step's own rules.

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "operations/ui/wipe_wizard.h"
#include "operations/ui/wipe_wizard_steps.h"
#include "operations/wipe.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "selection/file_list.h"
#include "selection/ui/file_list_model.h"
#include "selection/ui/file_list_panel.h"
#include "settings/settings_model.h"
#include "settings/settings_record.h"
#include "shell/main_window.h"
#include "shell/wipe_wizard_launch.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "widgets/dialog_support.h"
#include "widgets/help_window.h"

namespace tessaro::ui {
namespace {

namespace fs = std::filesystem;
using test::Click;
using test::Find;
using test::WhenModal;

std::vector<std::string> ListLines(QWidget* page) {
  const QAbstractItemModel* list = Find<QListView>(page, ControlName(2207))->model();
  std::vector<std::string> lines;
  for (int i = 0; i < list->rowCount(); ++i) lines.push_back(list->index(i, 0).data().toString().toStdString());
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The full path a "Confirm item wipe" question asks about (its label shows it shortened).
std::string QuestionPath(QWidget* question) {
  for (QLabel* label : question->findChildren<QLabel*>())
    if (!label->toolTip().isEmpty()) return label->toolTip().toStdString();
  return {};
}

class WipeWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    WipeSettings& wipe = RunningSettings().wipe;
    wipe.wipePasses = 1;
    wipe.writeZerosAtLastPass = 1;
    wipe.loggingLevel = 2;
    wipe.sortListView = 1;
    wipe.loadList = 0;
    wipe.confirmWipe = 1;
    wipe.attributesWipe = 0;
    wipe.wipeSubFolder = 0;
    lists_.selection.Clear();
  }

  // From the main window's "&Wipe Wizard" button: `inputs` dropped on step 1, `review` acts on step 2
  // once its list is complete, then "Fi&nal >>". While the job runs `question` answers each "Confirm
  // item wipe"; `onPage` gets the job page once it has ended and closes it.
  void RunFromMainWindow(const std::vector<std::string>& inputs, const std::function<void(QWidget*)>& review,
                         const std::function<void(QWidget*)>& question, const std::function<void(QWidget*)>& onPage) {
    CommandHandlers handlers;
    handlers[kCmdWipeWizard] = [this](QWidget* owner) { LaunchWipeWizard(owner, lists_); };
    MainWindow window(handlers);
    window.BuildPages(-1);
    window.show();
    test::Settle();
    bool pageClosed = false;
    auto job = [&](QWidget* modal) {
      if (modal->objectName() == QStringLiteral("dlg283")) {
        if (question) {
          question(modal);
        } else {
          ADD_FAILURE() << "an unexpected Confirm item wipe";
          Click(modal, QStringLiteral("btnNo"));
        }
      } else if (modal->objectName() == QStringLiteral("dlg217") && !pageClosed &&
                 Find<QPushButton>(modal, ControlName(kCancelButton))->text() == QStringLiteral("OK")) {
        pageClosed = true;
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Wipe Wizard (Step 3 of 3)"));
        onPage(modal);
      }
    };
    WhenModal(QStringLiteral("dlg215"), [&](QWidget* step1) {
      EXPECT_EQ(step1->windowTitle(), QStringLiteral("Wipe Wizard (Step 1 of 3) - File Selection"));
      QList<QUrl> urls;
      for (const std::string& input : inputs) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(input)));
      step1->findChild<FileListPanel*>()->AddUrls(urls);
      WhenModal(QStringLiteral("dlg216"), [&](QWidget* step2) {
        auto* files = Find<QLabel>(step2, ControlName(2188));
        EXPECT_TRUE(test::WaitUntil([files] { return files->text().startsWith(QStringLiteral("Completed")); }, 5000));
        review(step2);
        std::unique_ptr<QObject> driver = test::WhileModal(job);
        Click(step2, ControlName(kNextButton));
      });
      Click(step1, ControlName(kNextButton));
    });
    Click(&window, ControlName(kCmdWipeWizard));
    test::Settle();
    EXPECT_TRUE(pageClosed);
  }

  test::ModalAnswerQueue answers_;  // a message box no test expects fails the test
  test::TempDir dir_;
  WizardLists lists_;
};

// "Confirm item wipe" comes for every file, in ascending path order (the reverse of the sorted list);
// the file answered "&No" is the only one left, and its bytes still count as processed.
TEST_F(WipeWizardTest, ConfirmEachItemLeavesExactlyTheFileAnsweredNo) {
  const std::string a = dir_.Write("src/a.txt", test::TextBytes(1000));
  const std::string b = dir_.Write("src/b.txt", test::RandomBytes(2000, 4));
  const std::string c = dir_.Write("src/sub/c.txt", test::TextBytes(3000));
  const std::string d = dir_.Write("src/sub/d.txt", test::TextBytes(500));
  const std::string kept = test::ReadFile(c);
  std::vector<std::string> asked;
  std::vector<std::string> lines;
  RunFromMainWindow(
      {dir_.File("src")}, [](QWidget*) {},
      [&](QWidget* question) {
        const std::string path = QuestionPath(question);
        asked.push_back(path);
        Click(question, path == c ? QStringLiteral("btnNo") : QStringLiteral("btnYes"));
      },
      [&](QWidget* page) {
        lines = ListLines(page);
        Click(page, ControlName(kCancelButton));
      });
  EXPECT_EQ(asked, (std::vector<std::string>{a, b, c, d}));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_FALSE(fs::exists(d));
  EXPECT_EQ(test::ReadFile(c), kept);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Wiping of 4 files, 6500 bytes ...");
  EXPECT_TRUE(HasLine(lines, "Wipe passes: 1, last zeros: Yes "));
  EXPECT_TRUE(HasLine(lines, "Wiping a.txt"));
  EXPECT_TRUE(HasLine(lines, "Wiping d.txt"));
  EXPECT_FALSE(HasLine(lines, "Wiping c.txt"));
  EXPECT_TRUE(HasLine(lines, "successfully completed !"));
  EXPECT_TRUE(HasLine(lines, " 6500 of 6500 bytes processed "));
}

// Step 2's boxes as the user clicks them reach the job: no questions, two passes, and a read-only file
// skipped with its line, left in place and counted as processed.
TEST_F(WipeWizardTest, ReviewChoicesReachTheJobAndAReadOnlyFileIsSkipped) {
  const std::string readOnly = dir_.Write("src/ro.txt", test::TextBytes(700));
  const std::string writable = dir_.Write("src/w.txt", test::TextBytes(300));
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
  std::vector<std::string> lines;
  std::string zeros;
  RunFromMainWindow(
      {readOnly, writable},
      [](QWidget* step2) {
        Click(step2, ControlName(2527));  // "C&onfirm each item before" off
        Click(step2, ControlName(2582));  // "Do not wipe out &Read-Only Files" on
        QTest::keyClick(Find<QSpinBox>(step2, ControlName(2519)), Qt::Key_Up);
      },
      nullptr,
      [&](QWidget* page) {
        lines = ListLines(page);
        zeros = Find<QLabel>(page, ControlName(2203))->text().toStdString();
        Click(page, ControlName(kCancelButton));
      });
  const WipeSettings& wipe = RunningSettings().wipe;
  EXPECT_EQ(wipe.confirmWipe, 0u);
  EXPECT_EQ(wipe.attributesWipe, 1u);
  EXPECT_EQ(wipe.wipePasses, 2u);
  EXPECT_TRUE(fs::exists(readOnly));
  EXPECT_FALSE(fs::exists(writable));
  EXPECT_EQ(zeros, " Wipe Zeros: Yes ");
  EXPECT_TRUE(HasLine(lines, "Wipe passes: 2, last zeros: Yes "));
  EXPECT_TRUE(HasLine(lines, "ro.txt: Read-Only item skipped"));
  EXPECT_TRUE(HasLine(lines, " 1000 of 1000 bytes processed "));
  fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
}

// A selection and settings of its own for step 2 opened alone.
struct StepContext {
  StepContext() {
    context.files = &files;
    context.settings = &settings;
    context.logPath = "/var/log/tessaro/KSV98.LOG";
  }
  FileList files;
  Settings settings;
  WipeWizardContext context;
};

// Step 2 shows the settings, its boxes and menu entries change them (the attribute boxes one bit each),
// the passes are kept when the step is left, Help shows topic 41, and Tab goes through the options
// before the button row.
TEST(WipeReviewStepTest, ControlsMenusAndTabOrderFollowTheSettings) {
  test::EnsureApplication();
  StepContext c;
  WipeSettings& wipe = c.settings.wipe;
  wipe.loggingLevel = 0;
  wipe.threadLevel = 2;
  wipe.wipePasses = 7;
  wipe.writeZerosAtLastPass = 0;
  wipe.confirmWipe = 0;
  wipe.wipeSubFolder = 1;
  wipe.attributesWipe = kWipeSkipSystem;
  WipeReviewStep step(nullptr, c.context);
  step.show();
  QApplication::setActiveWindow(&step);
  auto box = [&](int id) { return Find<QCheckBox>(&step, ControlName(id))->isChecked(); };
  EXPECT_EQ(step.windowTitle(), QStringLiteral("Wipe Wizard (Step 2 of 3) - Review Settings"));
  EXPECT_EQ(Find<QComboBox>(&step, ControlName(2210))->currentText(), QStringLiteral("Nothing"));
  EXPECT_EQ(Find<QComboBox>(&step, ControlName(2209))->currentText(), QStringLiteral("Highest"));
  EXPECT_EQ(Find<QSpinBox>(&step, ControlName(2519))->value(), 7);
  EXPECT_EQ(Find<QSpinBox>(&step, ControlName(2519))->maximum(), 10);
  auto* logFile = Find<QLineEdit>(&step, ControlName(2211));
  EXPECT_EQ(logFile->text(), QStringLiteral("/var/log/tessaro/KSV98.LOG"));
  EXPECT_TRUE(logFile->isReadOnly());
  const struct {
    int id;
    bool checked;
  } shown[] = {{2521, false}, {2527, false}, {2543, true}, {2582, false}, {2583, false}, {2584, true}};
  for (const auto& s : shown) EXPECT_EQ(box(s.id), s.checked) << s.id;

  // Each attribute box is its own bit.
  Click(&step, ControlName(2583));
  EXPECT_EQ(wipe.attributesWipe, 6u);
  Click(&step, ControlName(2584));
  EXPECT_EQ(wipe.attributesWipe, 2u);
  // The menu repeats the choices and boxes.
  const struct {
    int command;
    std::function<bool()> done;
  } entries[] = {
      {171, [&] { return wipe.loggingLevel == 1; }},          {174, [&] { return wipe.threadLevel == 1; }},
      {2521, [&] { return wipe.writeZerosAtLastPass == 1; }}, {2527, [&] { return wipe.confirmWipe == 1; }},
      {2543, [&] { return wipe.wipeSubFolder == 0; }},        {2582, [&] { return wipe.attributesWipe == 3; }},
  };
  for (const auto& e : entries) {
    std::unique_ptr<QMenu> menu(step.BuildContextMenu());
    auto* action = menu->findChild<QAction*>(CommandName(e.command));
    ASSERT_NE(action, nullptr) << e.command;
    action->trigger();
    EXPECT_TRUE(e.done()) << e.command;
  }

  // Tab: the options top to bottom, then the button row.
  Find<QComboBox>(&step, ControlName(2210))->setFocus();
  std::vector<QString> order;
  for (int i = 0; i < 13; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    while (focused && !focused->objectName().startsWith(QStringLiteral("ctl"))) focused = focused->parentWidget();
    order.push_back(focused ? focused->objectName() : QString());
  }
  const std::vector<QString> expected = {ControlName(2211), ControlName(2209), ControlName(2519), ControlName(2521),
                                         ControlName(2527), ControlName(2543), ControlName(2582), ControlName(2583),
                                         ControlName(2584), ControlName(2992), ControlName(2993), ControlName(2998),
                                         ControlName(2997)};
  EXPECT_EQ(order, expected);

  // The fields are named by their labels, whose Alt letters reach them.
  const struct {
    int control;
    const char* name;
  } names[] = {{2210, "Logging"}, {2211, "Log file"}, {2209, "Thread Priority"}, {2519, "Wipe Passes"}};
  for (const auto& n : names)
    EXPECT_EQ(Find<QWidget>(&step, ControlName(n.control))->accessibleName().toStdString(), n.name) << n.control;
  QTest::keyClick(&step, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), Find<QSpinBox>(&step, ControlName(2519)));

  Click(&step, ControlName(kHelpButton));
  EXPECT_EQ(ShownHelpTopic(), 41);
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != &step && window->isVisible()) window->close();
  // The passes are taken when the step is left.
  Find<QSpinBox>(&step, ControlName(2519))->setValue(3);
  EXPECT_EQ(wipe.wipePasses, 7u);
  Click(&step, ControlName(kBackButton));
  EXPECT_EQ(step.result(), kStepBack);
  EXPECT_EQ(wipe.wipePasses, 3u);
  AbortRequested = false;
}

// While step 2 fills its list: Back stops the filling at once and returns to step 1 without a
// question; "&Cancel" asks Confirm Cancel when the wipe "Confirm Cancel" is on ("&No" lets the filling
// go on, "&Yes" stops it and the step stays), and stops at once when it is off.
struct FillCase {
  const char* name;
  bool back;  // Back, else Cancel
  uint32_t confirmCancel;
  const char* answer;  // the Confirm Cancel button, when it is asked
  bool completed;      // every row shown
  int result;          // what the step ends with
};

class WipeReviewFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(WipeReviewFillTest, StoppingTheFilling) {
  const FillCase& fc = GetParam();
  test::EnsureApplication();
  test::TempDir dir;
  StepContext c;
  SelectedFileCount = 0;
  SelectedByteCount = 0;
  constexpr int kFiles = 160;
  for (int i = 0; i < kFiles; ++i)
    CountShownNode(*AddPathToList(dir.Write("f" + std::to_string(1000 + i), "x"), c.files, true));
  c.settings.wipe.confirmCancel = fc.confirmCancel;
  AbortRequested = false;
  WipeReviewStep step(nullptr, c.context);
  auto rows = [&step] { return step.findChild<FileListModel*>()->rowCount(); };
  std::string question;
  int shownRows = -1;
  bool finalEnabled = false;
  int phase = 0;
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, &step, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == QStringLiteral("dlg252")) {
      for (QLabel* label : modal->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Do you"))) question = label->text().toStdString();
      Click(modal, QString::fromLatin1(fc.answer ? fc.answer : "btnYes"));
      return;
    }
    if (phase == 0 && step.filling()) {
      phase = 1;
      if (fc.back) {
        step.reject();
      } else {
        Click(&step, ControlName(kCancelButton));
      }
    } else if (phase == 1 && !step.filling() && modal == &step) {
      // The step stayed open: what it shows, then Cancel closes it.
      phase = 2;
      shownRows = rows();
      finalEnabled = Find<QPushButton>(&step, ControlName(kNextButton))->isEnabled();
      Click(&step, ControlName(kCancelButton));
    }
  });
  driver.start();
  EXPECT_EQ(step.exec(), fc.result);
  driver.stop();
  if (fc.result == kStepBack) shownRows = rows();
  EXPECT_EQ(question, fc.answer ? "Do you want to abort the add operation ?" : "");
  if (fc.completed) {
    EXPECT_EQ(shownRows, kFiles);
  } else {
    EXPECT_EQ(shownRows, 50);
  }
  EXPECT_EQ(Find<QLabel>(&step, ControlName(2188))->text().toStdString(),
            "Completed, " + std::to_string(shownRows) + " file(s) ");
  if (fc.result == kCloseChain) {
    EXPECT_TRUE(finalEnabled);
  }
  EXPECT_FALSE(AbortRequested) << "cleared when the filling ends";
  SelectedFileCount = 0;
  SelectedByteCount = 0;
}

INSTANTIATE_TEST_SUITE_P(Stops, WipeReviewFillTest,
                         ::testing::Values(FillCase{"back", true, 1, nullptr, false, kStepBack},
                                           FillCase{"cancel_no", false, 1, "btnNo", true, kCloseChain},
                                           FillCase{"cancel_yes", false, 1, "btnYes", false, kCloseChain},
                                           FillCase{"cancel_unconfirmed", false, 0, nullptr, false, kCloseChain}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// Step 1 is the encryption wizard's with the wipe wizard's table: its help topic and list-file dialogs,
// the list file saved becoming the wipe "ListFile"; "-w" names go in once, like a drop.
TEST_F(WipeWizardTest, StepOneIsTheSharedStepWithTheWipeTable) {
  dir_.Write("src/a.txt", "a");
  dir_.Write("src/folder/b.txt", "bb");
  lists_.wipeInputs = {dir_.File("src/a.txt"), dir_.File("src/folder")};
  const std::string listFile = dir_.File("selection.wip");
  size_t shown = 0;
  int help = 0;
  WhenModal(QStringLiteral("dlg215"), [&](QWidget* step1) {
    test::WaitUntil([] { return SelectedFileCount.load() == 2u; }, 5000);
    shown = SelectedFileCount.load();
    test::QueueFileDialogAnswer(std::nullopt);
    Click(step1, ControlName(2981));
    test::QueueFileDialogAnswer(QString::fromStdString(listFile));
    Click(step1, ControlName(2983));
    Click(step1, ControlName(kHelpButton));
    help = ShownHelpTopic();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != step1 && window->isVisible() && window->objectName() == QStringLiteral("helpWindow"))
        window->close();
    Click(step1, ControlName(kCancelButton));
  });
  LaunchWipeWizard(nullptr, lists_);
  test::Settle();
  EXPECT_EQ(shown, 2u);
  EXPECT_EQ(help, 40);
  EXPECT_EQ(ActiveWizard.load(), kWipeWizard);
  EXPECT_TRUE(lists_.wipeInputs.empty());
  ASSERT_EQ(test::AskedModals().size(), 2u);
  const ui::FileDialogRequest& open = test::AskedModals()[0].file;
  EXPECT_FALSE(open.save);
  EXPECT_EQ(open.caption, QStringLiteral("Open file with selection of files to wipe"));
  EXPECT_EQ(open.defaultSuffix, QStringLiteral("wip"));
  EXPECT_TRUE(open.nameFilters.join(QStringLiteral(";")).contains(QStringLiteral("Wipe Filelist (*.wip)")))
      << open.nameFilters.join(QStringLiteral(";")).toStdString();
  EXPECT_EQ(test::AskedModals()[1].file.caption, QStringLiteral("Save the selection of files you want to wipe in ..."));
  EXPECT_EQ(RunningSettings().wipe.listFile, listFile);
  EXPECT_NE(test::ReadFile(listFile).find(dir_.File("src/folder/b.txt")), std::string::npos);
}

}  // namespace
}  // namespace tessaro::ui
