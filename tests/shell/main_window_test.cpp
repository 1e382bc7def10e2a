// The main window: its tabs and pages, the keyboard ring, the Alt letters, the menus, help and the
// page animation.

#include "shell/main_window.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>

#include "shell/program.h"
#include "shell/tab_page.h"
#include "tests/net/mime_reader.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"
#include "widgets/about_box.h"
#include "widgets/dialog_support.h"
#include "widgets/help_window.h"
#include "widgets/web_page.h"

namespace tessaro::ui {
namespace {

using test::Settle;

// Drives a real window through key and mouse events. The commands of MakeWindow land in ran
// instead of opening dialogs, so a test can compare what was run and in which order.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApplication(); }

  // A window whose wizard and help-contents commands are wired to recorders.
  std::unique_ptr<MainWindow> MakeWindow(int speed = -1) {
    CommandHandlers handlers;
    // Four commands get a handler; a command without one leaves its button disabled, which
    // PageContentsTest relies on. The handlers capture the fixture, so a window must not outlive
    // it.
    for (int command : {kCmdEncryptionWizard, kCmdDecryptionWizard, kCmdWipeWizard, kCmdViewLogfile}) {
      handlers[command] = [this, command](QWidget*) { ran.push_back(command); };
    }
    auto window = std::make_unique<MainWindow>(handlers);
    window->BuildPages(speed);
    window->show();
    // QApplication::focusWidget() is null unless a window of the program is active, so the focus
    // checks need this.
    QApplication::setActiveWindow(window.get());
    Settle();
    return window;
  }

  static QWidget* Focused() { return QApplication::focusWidget(); }
  static void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(to, key, mods);
    Settle();
  }

  std::vector<int> ran;
};

TEST_F(MainWindowTest, HasTheCaptionTabsAndFrameButtons) {
  auto window = MakeWindow();
  EXPECT_EQ(window->windowTitle(), "Tessaro for Windows 98");
  EXPECT_EQ(window->objectName(), "dlg200");
  EXPECT_TRUE(window->minimumSize() == window->maximumSize()) << "not resizable";
  QTabWidget* tabs = window->tabControl();
  EXPECT_EQ(tabs->objectName(), "ctl2010");
  const char* captions[] = {"Wi&zards", "&Settings", "&View", "&Info"};
  const char* tooltips[] = {"Wizards", "Settings", "View", "Info"};
  ASSERT_EQ(tabs->count(), 4);
  for (int tab = 0; tab < 4; ++tab) {
    EXPECT_EQ(tabs->tabText(tab), captions[tab]);
    EXPECT_EQ(tabs->tabToolTip(tab), tooltips[tab]);
    // The tabs share the width evenly: each is a quarter less one pixel, give or take one.
    // Contents 400 wide would ask for 99 and accept 98 to 100.
    EXPECT_NEAR(tabs->tabBar()->tabRect(tab).width(), tabs->contentsRect().width() / 4 - 1, 1);
  }
  for (int id : {2978, 2998, 2997}) EXPECT_NE(test::Find<QPushButton>(window.get(), ControlName(id)), nullptr);
}

// Each page: its control numbers, and which buttons are enabled (those whose dialogs exist here).
struct PageCase {
  int tab;
  const char* pageName;
  // enabled and disabled together must name every button of the page, since the test compares
  // their count with the page's.
  std::vector<int> enabled;
  std::vector<int> disabled;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.pageName; }

// WithParamInterface rather than TestWithParam, because MainWindowTest already brings the
// ::testing::Test base and a second one would be ambiguous.
class PageContentsTest : public MainWindowTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageContentsTest, ButtonsAreEnabledExactlyWhenTheirCommandCanRun) {
  const PageCase& c = GetParam();
  auto window = MakeWindow();
  window->SelectTab(c.tab);
  Settle();
  TabPage* page = window->currentPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), c.pageName);
  EXPECT_NE(test::Find<QWidget>(page, "ctl2007"), nullptr);
  EXPECT_NE(test::Find<QSlider>(page, "ctl2009"), nullptr);
  // The equal count rules out a button missing from both lists; the loops then check each listed
  // one by its number. Tab 2 has 1 + 1 = 2 buttons.
  EXPECT_EQ(page->buttons().size(), static_cast<qsizetype>(c.enabled.size() + c.disabled.size()));
  for (int id : c.enabled) {
    auto* button = test::Find<QPushButton>(page, ControlName(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(button->isEnabled()) << id;
    EXPECT_FALSE(button->icon().isNull()) << id;
  }
  for (int id : c.disabled) {
    auto* button = test::Find<QPushButton>(page, ControlName(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_FALSE(button->isEnabled()) << id << " has no dialog here and must not pretend to work";
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageContentsTest,
                         ::testing::Values(PageCase{0, "page201", {2020, 2021, 2022}, {}},
                                           PageCase{1, "page202", {}, {2030, 2031, 2032, 2033, 2034}},
                                           PageCase{2, "page203", {2040}, {2041}},
                                           PageCase{3, "page204", {}, {2050, 2054}}));

TEST_F(MainWindowTest, APageLivesOnlyWhileItsTabIsSelected) {
  auto window = MakeWindow();
  // A QPointer turns null when its object is destroyed, so the end of the page can be tested; a
  // plain pointer would just dangle.
  QPointer<TabPage> first = window->currentPage();
  window->SelectTab(2);
  Settle();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(window->currentPage()->objectName(), "page203");
  EXPECT_EQ(Focused(), window->tabControl()->tabBar()) << "the tab control has the focus after a change";
}

TEST_F(MainWindowTest, TabControlKeysCycleTheTabs) {
  auto window = MakeWindow();
  QTabBar* bar = window->tabControl()->tabBar();
  bar->setFocus();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Key(Focused(), Qt::Key_Tab, Qt::ControlModifier);
    seen.push_back(window->currentTab());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
  Key(Focused(), Qt::Key_Left);
  EXPECT_EQ(window->currentTab(), 3) << "Left on tab 0 wraps to tab 3";
  Key(Focused(), Qt::Key_Right);
  EXPECT_EQ(window->currentTab(), 0);
  // Qt reports Tab with Shift as Key_Backtab, so going backwards has its own key code. From tab 0
  // it wraps to 3.
  Key(Focused(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->currentTab(), 3);
}

TEST_F(MainWindowTest, TabAndArrowsGoRoundTheRing) {
  auto window = MakeWindow();
  TabPage* page = window->currentPage();
  const QList<QWidget*> expected = {window->tabControl()->tabBar(),
                                    test::Find<QWidget>(page, "ctl2020"),
                                    test::Find<QWidget>(page, "ctl2021"),
                                    test::Find<QWidget>(page, "ctl2022"),
                                    page->trackbar(),
                                    window->aboutButton(),
                                    window->exitButton(),
                                    window->helpButton()};
  EXPECT_EQ(window->KeyboardRing(), expected);
  window->tabControl()->tabBar()->setFocus();
  // Tab and Down take turns, as both mean one step forward. With eight stops, step 8 gives index 8
  // % 8 = 0 and lands on the tab bar again.
  for (int i = 1; i <= expected.size(); ++i) {
    Key(Focused(), i % 2 ? Qt::Key_Tab : Qt::Key_Down);
    EXPECT_EQ(Focused(), expected[i % expected.size()]) << "step " << i;
  }
  // The focus stands on the tab bar, so the first Up wraps to index 7, the Help button, and the
  // last one returns to index 0.
  for (int i = expected.size() - 1; i >= 0; --i) {
    Key(Focused(), Qt::Key_Up);
    EXPECT_EQ(Focused(), expected[i]) << "back to " << i;
  }
  // Left and Right on the frame buttons move like Up and Down.
  window->aboutButton()->setFocus();
  Key(Focused(), Qt::Key_Right);
  EXPECT_EQ(Focused(), window->exitButton());
  Key(Focused(), Qt::Key_Left);
  EXPECT_EQ(Focused(), window->aboutButton());
  Key(Focused(), Qt::Key_Left);
  EXPECT_EQ(Focused(), page->trackbar());
}

TEST_F(MainWindowTest, EnterOnAPageButtonRunsItsCommandAndKeepsTheFocus) {
  auto window = MakeWindow();
  auto* decrypt = test::Find<QPushButton>(window->currentPage(), "ctl2021");
  decrypt->setFocus();
  Key(decrypt, Qt::Key_Return);
  EXPECT_EQ(ran, std::vector<int>{kCmdDecryptionWizard});
  EXPECT_EQ(Focused(), decrypt);
}

// Alt letters, case-insensitive: the letters of every tab, then the page's own.
struct AltCase {
  int tab;
  Qt::Key key;
  int expectTab;  // the tab selected afterwards
  int expectRun;  // the page command run, 0 for none
};

// Works because Qt numbers its letter keys in a row from Key_A: Key_D is 3 further, which gives
// 'A' + 3 = 'D'.
void PrintTo(const AltCase& c, std::ostream* os) {
  *os << "tab " << c.tab << " Alt+" << static_cast<char>('A' + (c.key - Qt::Key_A));
}

class AltLetterTest : public MainWindowTest, public ::testing::WithParamInterface<AltCase> {};

TEST_P(AltLetterTest, ActsOnTheLetterOfTheCurrentTab) {
  const AltCase& c = GetParam();
  auto window = MakeWindow();
  window->SelectTab(c.tab);
  Settle();
  QWidget* before = window->currentPage()->trackbar();
  before->setFocus();
  Key(before, c.key, Qt::AltModifier);
  EXPECT_EQ(window->currentTab(), c.expectTab);
  EXPECT_EQ(ran, c.expectRun ? std::vector<int>{c.expectRun} : std::vector<int>{});
  // Checked only when the tab stays: a page is destroyed when its tab is left, and before would
  // then point to a deleted trackbar.
  if (c.expectTab == c.tab) {
    EXPECT_EQ(Focused(), before) << "the focus returns to the control that had it";
  }
}

// The effect of a letter depends on the tab: Alt+E runs the encryption wizard on tab 0 but does
// nothing on tabs 1 and 2. A case with its own tab and 0 expects no effect at all.
INSTANTIATE_TEST_SUITE_P(
    Letters, AltLetterTest,
    ::testing::Values(AltCase{0, Qt::Key_S, 1, 0}, AltCase{0, Qt::Key_V, 2, 0}, AltCase{0, Qt::Key_I, 3, 0},
                      AltCase{3, Qt::Key_Z, 0, 0}, AltCase{0, Qt::Key_E, 0, kCmdEncryptionWizard},
                      AltCase{0, Qt::Key_D, 0, kCmdDecryptionWizard}, AltCase{0, Qt::Key_W, 0, kCmdWipeWizard},
                      AltCase{0, Qt::Key_M, 0, 0},  // no mail here: nothing
                      AltCase{1, Qt::Key_E, 1, 0},  // settings dialog not here
                      AltCase{2, Qt::Key_L, 2, kCmdViewLogfile}, AltCase{2, Qt::Key_E, 2, 0},  // no such letter on View
                      AltCase{3, Qt::Key_B, 3, 0}));                                           // no problem report

TEST_F(MainWindowTest, AltHOnTheInfoPageShowsItsTopicNotTheContents) {
  auto window = MakeWindow();
  window->SelectTab(3);
  Settle();
  Key(window->currentPage()->trackbar(), Qt::Key_H, Qt::AltModifier);
  EXPECT_EQ(ShownHelpTopic(), 140);
  // F1 and Help show the current tab's topic and leave the focus on Help.
  window->SelectTab(1);
  Settle();
  Key(window->currentPage()->trackbar(), Qt::Key_F1);
  EXPECT_EQ(ShownHelpTopic(), 50);
  window->helpButton()->click();
  // Asks the window, not the application: QWidget::focusWidget() remembers the focus inside an
  // inactive window, while QApplication::focusWidget() follows the active one.
  EXPECT_EQ(window->focusWidget(), window->helpButton()) << "the help window is active; Help keeps the focus";
}

TEST_F(MainWindowTest, EveryHelpContextHasATopic) {
  for (int topic : {10, 50, 110, 140, 20, 21, 22,  23,  30,  31,  32,  33,  40,  41,  42,  60,  61,  62,  63, 64,
                    70, 71, 72,  80,  81, 90, 100, 120, 131, 132, 147, 209, 212, 213, 214, 215, 216, 217, 219}) {
    EXPECT_TRUE(HasHelpTopic(topic)) << topic;
  }
  // Shows that HasHelpTopic can also say no; without it the loop would pass for a function that
  // always returns true.
  EXPECT_FALSE(HasHelpTopic(9999));
}

TEST(AboutBox, ShowsVersionBuildNumberAndBuildDate) {
  EXPECT_EQ(AboutVersionLine(), "Version: 1.0.0007");
  EXPECT_EQ(AboutBuildDateLine(), "Build Date: Sat Jun 20 15:31:23 1998");
}

TEST(AboutBox, WebPageOpensTheMakersPage) {
  test::EnsureApplication();
  QStringList opened;
  // The replacement opener records the address instead of starting a browser. It refers to the
  // local list, so the empty opener set below must replace it before the test ends.
  SetWebPageOpener([&](const QString& address) {
    opened << address;
    return true;
  });
  AboutBox box(nullptr);
  box.show();
  test::Click(&box, QStringLiteral("btnWebPage"));
  SetWebPageOpener({});
  EXPECT_EQ(opened, QStringList{QStringLiteral("https://tessaro.example.org/")});
}

TEST(WebPage, TheBrowserCommandGetsTheAddressForItsPlaceholderOrAtTheEnd) {
  test::EnsureApplication();
  test::TempDir dir;
  const QString browser = QString::fromStdString(dir.File("browser"));
  // The script plays the browser and writes one argument per line. It writes to a temporary name
  // and renames it at the end, so the waiting test cannot read a half-written file.
  test::WriteScript(browser.toStdString(),
                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"; mv \"$0.args.tmp\" \"$0.args\"");
  // The blank shows that the address arrives as one argument, and its own %1 shows that the
  // inserted text is not searched for placeholders again.
  const QString address = QStringLiteral("https://tessaro.example.org/a page?x=1&y=%1");
  struct Case {
    QString command;
    std::string args;
  };
  const std::string quoted = "\"" + browser.toStdString() + "\"";
  for (const Case& c : {Case{QString::fromStdString(quoted + " --new-window %1"),
                             "--new-window\n" + address.toStdString() + "\n"},
                        Case{QString::fromStdString(quoted + " --url=%s --private"),
                             "--url=" + address.toStdString() + "\n--private\n"},
                        Case{QString::fromStdString(quoted), address.toStdString() + "\n"}}) {
    // Otherwise the wait below would end at once on the previous case's file.
    QFile::remove(browser + QStringLiteral(".args"));
    ASSERT_TRUE(StartBrowserCommand(c.command, address)) << c.command.toStdString();
    ASSERT_TRUE(test::WaitUntil([&] { return QFile::exists(browser + QStringLiteral(".args")); }, 10000));
    EXPECT_EQ(test::ReadFile(browser.toStdString() + ".args"), c.args);
  }
  EXPECT_FALSE(StartBrowserCommand(QString(), address));
}

// The Info page's button opens the update dialog the program wires to it.
TEST_F(MainWindowTest, TheInfoPagesUpdatesButtonOpensTheUpdateDialog) {
  // Declared before the window, so it is destroyed after it and outlives the window that uses its
  // handlers.
  Program program;
  MainWindow window(program.handlers());
  window.BuildPages(-1);
  window.show();
  window.SelectTab(3);
  Settle();
  bool opened = false;
  // Registered before the click, because a modal dialog keeps the click from returning until it
  // closes. The callback closes it with button 2998, and opened proves that the callback ran.
  test::WhenModal(QStringLiteral("dlg387"), [&](QWidget* dialog) {
    opened = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Updates from Internet"));
    test::Click(dialog, ControlName(2998));
  });
  test::Click(&window, ControlName(kCmdUpdates));
  EXPECT_TRUE(opened);
}

TEST_F(MainWindowTest, ContextMenusRepeatTheCommandsAndEndWithAboutExitHelp) {
  auto window = MakeWindow();
  window->SelectTab(2);
  Settle();
  // The caller owns the menu. Below, a star marks a checked entry, which is the current tab, and a
  // minus a disabled one.
  std::unique_ptr<QMenu> main(window->BuildContextMenu());
  QStringList texts;
  for (QAction* a : main->actions()) {
    if (!a->isSeparator()) texts << a->text() + (a->isChecked() ? "*" : "");
  }
  EXPECT_EQ(texts, (QStringList{"Wi&zards", "&Options", "&View*", "&Info", "&About", "E&xit", "&Help"}));

  std::unique_ptr<QMenu> page(window->currentPage()->BuildContextMenu());
  texts.clear();
  for (QAction* a : page->actions()) {
    if (!a->isSeparator()) texts << a->text() + (a->isEnabled() ? "" : "-");
  }
  EXPECT_EQ(texts, (QStringList{"&Logfile", "&Registry-", "&About", "E&xit", "&Help"}));
  main->actions()[3]->trigger();
  EXPECT_EQ(window->currentTab(), 3);
}

TEST_F(MainWindowTest, EscapeAndExitCloseOnceWithTheShutDown) {
  auto window = MakeWindow();
  int closings = 0;
  QObject::connect(window.get(), &MainWindow::closing, [&] { ++closings; });
  Key(window->currentPage()->trackbar(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  // The window was already closed by Escape; this second close must not emit closing again.
  window->close();
  EXPECT_EQ(closings, 1);
}

TEST(AnimationInterval, FollowsTheSpeedTable) {
  // Speed 0 waits INT_MAX ms, in effect a stop. From 1 to 8 the wait is 2048 >> (speed - 1), so
  // speed 5 gives 128, which is also the answer for a speed out of range; 9 and 10 both give 1.
  const int expected[] = {INT_MAX, 2048, 1024, 512, 256, 128, 64, 32, 16, 1, 1};
  for (int speed = 0; speed <= 10; ++speed) EXPECT_EQ(AnimationInterval(speed), expected[speed]) << speed;
  EXPECT_EQ(AnimationInterval(11), 128);
  EXPECT_EQ(AnimationInterval(-1), 128);
}

struct MotionCase {
  QPoint position, step;
  QPoint expectPosition, expectStep;
};

void PrintTo(const MotionCase& c, std::ostream* os) {
  *os << "at " << c.position.x() << "," << c.position.y() << " by " << c.step.x() << "," << c.step.y();
}

class ViewMotionTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(ViewMotionTest, BouncesAtTheScreenEdges) {
  // A 100 x 80 screen and an inner area ending at (30, 20).
  ViewMotion motion{GetParam().position, GetParam().step};
  // The position may run from 0 to the screen less the inner area: 100 - 30 = 70 across and 80 -
  // 20 = 60 down. Each axis turns by itself, so at (70, 10) x stays at 70 and its step becomes -1
  // while y goes on to 11.
  motion.Advance(QSize(100, 80), QPoint(30, 20));
  EXPECT_EQ(motion.position, GetParam().expectPosition);
  EXPECT_EQ(motion.step, GetParam().expectStep);
}

// Left and right turn at different moments. Arriving at 70 from 69 keeps the step, and only a step
// beyond 70 reverses it; arriving at 0 from 1 reverses it at once.
INSTANTIATE_TEST_SUITE_P(Steps, ViewMotionTest,
                         ::testing::Values(MotionCase{{0, 0}, {1, 1}, {1, 1}, {1, 1}},
                                           MotionCase{{69, 10}, {1, 1}, {70, 11}, {1, 1}},   // just fits
                                           MotionCase{{70, 10}, {1, 1}, {70, 11}, {-1, 1}},  // right edge
                                           MotionCase{{10, 60}, {1, 1}, {11, 60}, {1, -1}},  // bottom edge
                                           MotionCase{{1, 5}, {-1, -1}, {0, 4}, {1, -1}},    // left edge
                                           MotionCase{{5, 0}, {-1, -1}, {4, 0}, {-1, 1}}));  // top edge

// The page animation: -p fixes every page's speed at its creation; the trackbar changes it.
TEST_F(MainWindowTest, CommandLineSpeedZeroStopsEveryPage) {
  auto window = MakeWindow(0);
  // Each page is looked at as soon as its tab makes it, before its first timer can have run.
  for (int tab : {1, 2, 3, 0}) {
    // Tab 0 comes last because the window starts on it; coming back from tab 3 makes its page
    // anew, with a fresh timer.
    window->SelectTab(tab);
    TabPage* page = window->currentPage();
    EXPECT_EQ(page->trackbar()->value(), 0);
    EXPECT_EQ(page->animationTimer()->interval(), 50) << "the first step comes after 50 ms";
    EXPECT_EQ(page->pollTimer()->interval(), 500);
    // Called by hand instead of waiting; it replaces the first 50 ms by the interval of the page's
    // speed, here INT_MAX.
    page->OnAnimationTimer();
    EXPECT_EQ(page->animationTimer()->interval(), INT_MAX);
  }
}

TEST_F(MainWindowTest, EachPageKeepsItsSpeedForTheRun) {
  auto window = MakeWindow();
  TabPage* page = window->currentPage();
  EXPECT_EQ(page->trackbar()->value(), 5);
  page->trackbar()->setFocus();
  Key(page->trackbar(), Qt::Key_End);  // acts on the animation at once, then moves the trackbar
  EXPECT_EQ(page->trackbar()->value(), 10);
  page->OnAnimationTimer();
  EXPECT_EQ(page->animationTimer()->interval(), 1);
  window->SelectTab(1);
  Settle();
  EXPECT_EQ(window->currentPage()->trackbar()->value(), 5);
  window->SelectTab(0);
  Settle();
  // Leaving tab 0 destroyed its page, so the 10 comes from the window, which keeps a speed for
  // each tab; tab 1 still has the starting 5.
  EXPECT_EQ(window->currentPage()->trackbar()->value(), 10);
  EXPECT_EQ(window->speedIndex(0), 10);
}

}  // namespace
}  // namespace tessaro::ui
