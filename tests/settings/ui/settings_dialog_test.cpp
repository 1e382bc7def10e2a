// The settings dialog frame over small fake pages: one page at a time, Commit when a tab is left,
// the buttons and their login rule, the "Login" command, the right-click menu and the keyboard.

#include "settings/ui/settings_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

#include "tests/support/gui_test_support.h"
#include "widgets/dialog_support.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tessaro::ui {
namespace {

using test::Click;
using test::Settle;

// What the fake pages share: the running value of each tab and the store, and the calls they got.
struct FakeSettings {
  // Pages are built from this map and write it back through Save, an accepted Apply or Commit, so
  // a value outlives the page that edited it.
  std::map<int, QString> running;
  std::map<int, QString> stored;
  QStringList calls{};
  // When false, Apply still logs its call but leaves the running value alone and returns false,
  // which is how a page refuses.
  bool applyAccepts = true;
};

// A page with one text field over the running value of its tab.
class FakePage : public SettingsPage {
 public:
  // The field starts from the running value, not the stored one, so a tab opened again shows what
  // was committed. The fixture fills tabs 0 to 2; operator[] would quietly insert an empty text
  // for another number.
  FakePage(QWidget* parent, int tab, FakeSettings& s) : SettingsPage(parent), tab_(tab), s_(s) {
    field_ = new QLineEdit(s.running[tab], this);
    field_->setObjectName(QStringLiteral("field"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewLabelFor(QStringLiteral("&Value:"), field_));
    layout->addWidget(field_);
  }
  // Only the field changes here. Both maps keep their old values until Save, Apply or Commit
  // follows.
  void Defaults() override { Note("Defaults"), field_->setText(QStringLiteral("default")); }
  bool Save() override {
    Note("Save");
    s_.stored[tab_] = field_->text();
    s_.running[tab_] = field_->text();
    return true;
  }
  bool Apply() override {
    Note("Apply");
    if (s_.applyAccepts) s_.running[tab_] = field_->text();
    return s_.applyAccepts;
  }
  // Commit writes the running value but not the store, and has no return value, so a page cannot
  // refuse to be left this way.
  void Commit() override { Note("Commit"), s_.running[tab_] = field_->text(); }
  // Reads the running value, so after a login the hook must have copied the store into it before
  // this is called.
  void Reload() override { Note("Reload"), field_->setText(s_.running[tab_]); }
  void FillContextMenu(QMenu* menu) override { menu->addAction(QStringLiteral("Page entry %1").arg(tab_)); }

 private:
  // Logs the call and its tab in one text, for example "Commit:0", so a single list shows both the
  // order and the page reached.
  void Note(const char* call) { s_.calls << QStringLiteral("%1:%2").arg(QString::fromLatin1(call)).arg(tab_); }
  int tab_;
  // A reference into the fixture: the dialogs are locals of the test bodies and are destroyed
  // before the fixture is.
  FakeSettings& s_;
  QLineEdit* field_;
};

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureApplication(); }

  std::unique_ptr<SettingsDialog> MakeDialog(bool applyAlwaysCloses = false) {
    std::vector<SettingsTab> tabs;
    const char* texts[] = {"Se&ttings", "&Files", "O&utput"};
    for (int tab = 0; tab < 3; ++tab) {
      // The help topic is 60 plus the tab index, so tab 1 must report 61 and tab 2 must report 62.
      tabs.push_back({QString::fromLatin1(texts[tab]), 60 + tab,
                      [this, tab](QWidget* parent) { return new FakePage(parent, tab, s); }});
    }
    // The hooks capture the fixture and read its flags when called, so a test can change loggedIn
    // or loginWorks after the dialog is built.
    SettingsDialogHooks hooks{[this] { return loggedIn; },
                              [this] {
                                ++logins;
                                loggedIn = loginWorks;
                                // The copy comes before the return, so a page reloaded after a
                                // successful login finds "stored zero" where it had "zero".
                                if (loginWorks) s.running = s.stored;
                                return loginWorks;
                              },
                              applyAlwaysCloses};
    auto dialog = std::make_unique<SettingsDialog>(nullptr, QStringLiteral("Encryption Settings"), std::move(tabs),
                                                   std::move(hooks));
    dialog->show();
    // Qt delivers window shortcuts such as Alt+S only in the active window, so the keyboard tests
    // depend on this.
    QApplication::setActiveWindow(dialog.get());
    Settle();
    return dialog;
  }
  // Looks the field up anew on each call, because changing the tab destroys the page and its field
  // with it.
  static QLineEdit* Field(SettingsDialog& d) { return d.currentPage()->findChild<QLineEdit*>("field"); }
  static void Retype(SettingsDialog& d, const QString& text) {
    Field(d)->selectAll();
    QTest::keyClicks(Field(d), text);
  }
  // Lists the menu's texts with "-" for a separator. With a map, the menu is left alive, since the
  // map points to its actions and the caller may trigger them; without one, it is deleted here.
  static QStringList MenuTexts(SettingsDialog& dialog, std::map<QString, QAction*>* entries = nullptr) {
    QMenu* menu = dialog.BuildContextMenu();
    QStringList texts;
    for (QAction* a : menu->actions()) {
      texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
      if (entries && !a->isSeparator()) (*entries)[a->text()] = a;
    }
    if (!entries) delete menu;
    return texts;
  }

  // Running and stored texts differ for each tab, so a check on a field shows which of the two it
  // was filled from.
  FakeSettings s{{{0, "zero"}, {1, "one"}, {2, "two"}}, {{0, "stored zero"}, {1, "stored one"}, {2, "stored two"}}, {}};
  bool loggedIn = true;
  bool loginWorks = true;
  int logins = 0;
};

TEST_F(SettingsDialogTest, LeavingATabCommitsAndDestroysItsPage) {
  auto dialog = MakeDialog();
  EXPECT_EQ(dialog->windowTitle(), "Encryption Settings");
  EXPECT_EQ(dialog->tabs()->objectName(), "ctl2010");
  // QPointer becomes null when the page is deleted, so the test can check for destruction without
  // touching a dangling pointer.
  QPointer<SettingsPage> first = dialog->currentPage();
  ASSERT_TRUE(first);
  Retype(*dialog, "changed");
  dialog->tabs()->setCurrentIndex(1);
  Settle();
  EXPECT_TRUE(first.isNull()) << "one page at a time";
  EXPECT_EQ(s.calls, QStringList({"Commit:0"}));
  EXPECT_EQ(s.running[0], "changed");
  EXPECT_EQ(Field(*dialog)->text(), "one");
  EXPECT_EQ(dialog->helpTopic(), 61);

  // Save stores only the current page; the committed value of the first tab stays in the run only.
  Retype(*dialog, "saved");
  Click(dialog.get(), ControlName(2996));
  EXPECT_EQ(s.stored[1], "saved");
  EXPECT_EQ(s.stored[0], "stored zero");
  EXPECT_TRUE(dialog->isVisible()) << "Save keeps the dialog open";

  // Cancel leaves the page's own copy alone: no command reaches it.
  s.calls.clear();
  Retype(*dialog, "dropped");
  Click(dialog.get(), ControlName(2998));
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // The list was cleared just before, so an empty one proves that closing by Cancel sent not even
  // a Commit.
  EXPECT_TRUE(s.calls.isEmpty());
  EXPECT_EQ(s.running[1], "saved");
  EXPECT_EQ(s.running[0], "changed");
}

TEST_F(SettingsDialogTest, ApplyClosesUnlessThePageRefuses) {
  {
    auto dialog = MakeDialog();
    Retype(*dialog, "applied");
    Click(dialog.get(), ControlName(2999));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(s.running[0], "applied");
  }
  s.applyAccepts = false;
  {
    auto dialog = MakeDialog();
    EXPECT_TRUE(dialog->applyButton()->isDefault());
    // Return in a line edit presses the dialog's default button, here Apply.
    QTest::keyClick(Field(*dialog), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(dialog->isVisible()) << "a refused Apply keeps the dialog open";
    EXPECT_EQ(s.calls.last(), "Apply:0");
  }
  // applyAccepts is still false, so the page refuses again and only the flag passed here can close
  // the dialog.
  auto always = MakeDialog(true);
  Click(always.get(), ControlName(2999));
  EXPECT_FALSE(always->isVisible());
  EXPECT_EQ(always->result(), QDialog::Accepted);
}

TEST_F(SettingsDialogTest, SaveNeedsALoginThatTheLoginCommandGives) {
  loggedIn = false;
  loginWorks = false;
  auto dialog = MakeDialog();
  EXPECT_FALSE(dialog->saveButton()->isEnabled());
  // Alt+S does nothing while the button is disabled.
  QTest::keyClick(dialog.get(), Qt::Key_S, Qt::AltModifier);
  // A button's Alt letter clicks it after a delay, so an immediate check would pass even if a
  // click were on its way.
  QTest::qWait(300);
  EXPECT_FALSE(s.calls.contains("Save:0"));

  std::map<QString, QAction*> entries;
  MenuTexts(*dialog, &entries);
  // Stops the test if the entry is absent; operator[] would otherwise insert a null action and the
  // next line would dereference it.
  ASSERT_TRUE(entries.count("Login"));
  EXPECT_TRUE(entries["Login"]->isEnabled());
  EXPECT_EQ(entries["Login"]->objectName(), "cmd2965");
  EXPECT_FALSE(entries["&Save"]->isEnabled());
  entries["Login"]->trigger();
  EXPECT_EQ(logins, 1);
  EXPECT_FALSE(dialog->saveButton()->isEnabled()) << "a refused login changes nothing";
  // The failed hook left the running values alone, so the field still shows "zero" and not "stored
  // zero".
  EXPECT_EQ(Field(*dialog)->text(), "zero");

  loginWorks = true;
  dialog->LogIn();
  EXPECT_EQ(logins, 2);
  EXPECT_TRUE(dialog->saveButton()->isEnabled());
  EXPECT_EQ(Field(*dialog)->text(), "stored zero") << "the page reloads the stored values";
  entries.clear();
  MenuTexts(*dialog, &entries);
  EXPECT_FALSE(entries["Login"]->isEnabled());
  EXPECT_TRUE(entries["&Save"]->isEnabled());
}

TEST_F(SettingsDialogTest, MenuListsPageEntriesTabsButtonsLoginAboutAndTheTabsHelp) {
  auto dialog = MakeDialog();
  dialog->tabs()->setCurrentIndex(2);
  std::map<QString, QAction*> entries;
  EXPECT_EQ(MenuTexts(*dialog, &entries),
            QStringList({"Page entry 2", "-", "Se&ttings", "&Files", "O&utput", "-", "&Defaults", "&Cancel", "&Save",
                         "Appl&y", "-", "Login", "-", "About", "Help"}));
  EXPECT_TRUE(entries["O&utput"]->isChecked());
  EXPECT_EQ(dialog->helpTopic(), 62);
  entries["&Files"]->trigger();
  EXPECT_EQ(dialog->tabs()->currentIndex(), 1);
  EXPECT_EQ(dialog->helpTopic(), 61);
  // Defaults reaches the page that is current now.
  EXPECT_EQ(entries["&Defaults"]->objectName(), "cmd2979");
  // This menu was built while tab 2 was current, yet its entry must act on tab 1, selected since.
  entries["&Defaults"]->trigger();
  EXPECT_EQ(s.calls.last(), "Defaults:1");
  EXPECT_EQ(Field(*dialog)->text(), "default");
}

TEST_F(SettingsDialogTest, KeyboardSelectsTabsPressesButtonsAndCancels) {
  auto dialog = MakeDialog();
  QTabBar* bar = dialog->tabs()->tabBar();
  bar->setFocus();
  // The arrow keys go round.
  QTest::keyClick(bar, Qt::Key_Left);
  EXPECT_EQ(dialog->tabs()->currentIndex(), 2);
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(dialog->tabs()->currentIndex(), 0);
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(dialog->tabs()->currentIndex(), 1);
  // Alt and a tab's letter.
  QTest::keyClick(dialog.get(), Qt::Key_U, Qt::AltModifier);
  Settle();
  EXPECT_EQ(dialog->tabs()->currentIndex(), 2);
  QTest::keyClick(dialog.get(), Qt::Key_T, Qt::AltModifier);
  Settle();
  EXPECT_EQ(dialog->tabs()->currentIndex(), 0);
  // Each entry names the tab that was left: Left goes 0 to 2, Right 2 to 0, Right 0 to 1, Alt+U 1
  // to 2 and Alt+T 2 to 0.
  EXPECT_EQ(s.calls, QStringList({"Commit:0", "Commit:2", "Commit:0", "Commit:1", "Commit:2"}));
  // Alt+D and Alt+S press their buttons.
  // (a button's Alt letter clicks it after its short press animation)
  QTest::keyClick(dialog.get(), Qt::Key_D, Qt::AltModifier);
  // Waiting here also keeps the order: Defaults must have filled the field before Alt+S, or the
  // store would not receive "default".
  EXPECT_TRUE(test::WaitUntil([&] { return s.calls.last() == "Defaults:0"; }, 2000));
  QTest::keyClick(dialog.get(), Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(test::WaitUntil([&] { return s.calls.last() == "Save:0"; }, 2000));
  EXPECT_EQ(s.stored[0], "default");
  // Escape cancels without a command to the page.
  const qsizetype before = s.calls.size();
  QTest::keyClick(bar, Qt::Key_Escape);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(s.calls.size(), before);
}

}  // namespace
}  // namespace tessaro::ui
