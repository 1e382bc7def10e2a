// The registry view (dialog 310) over a store filled by a first run: the tree of the ten sections with
// their values in the view's formats, and export and import through tessaro-regedit as a user starts
// them from the Export and Import pages.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include "settings/registry_store.h"
#include "settings/ui/registry_view_dialog.h"
#include "tests/log/ui/first_run_store.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

using test::Click;
using test::Find;

// Each test runs on a store newly installed by the fixture, opens the dialog and reaches its
// controls by number. The results are checked against the dialog's widgets, the exported file or a
// text dump of the store. Answers to message boxes and file dialogs are queued before the step
// that raises them, so the order is always queue, act, then check. Export and import run in a
// separate program, so Run() waits for its closing box before files or store are read.
const std::string kVersionKey = "HKEY_CURRENT_USER\\Software\\Halvorn GmbH\\Tessaro for Windows 98\\CurrentVersion\\";

// The HKEY_CURRENT_USER part of the store as text.
std::string DumpCurrentUser() {
  // Relies on the dump listing the current-user keys ahead of HKEY_CLASSES_ROOT. Without such a
  // section find() gives npos and substr() keeps the whole text, so an empty dump stays empty.
  const std::string dump = test::DumpStore();
  return dump.substr(0, dump.find("[HKEY_CLASSES_ROOT"));
}

// Lists column 0 of the direct children only, in tree order, so comparing the result with a list
// checks the order too.
QStringList Children(QTreeWidgetItem* item) {
  QStringList texts;
  for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
  return texts;
}

// Looks at direct children only and returns the first whose text is equal, or nullptr when none
// is.
QTreeWidgetItem* Child(QTreeWidgetItem* item, const QString& text) {
  for (int i = 0; i < item->childCount(); ++i) {
    if (item->child(i)->text(0) == text) return item->child(i);
  }
  return nullptr;
}

class RegistryViewDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    // A failed assertion here makes googletest skip the test body, so no test runs on a
    // half-filled store.
    ASSERT_TRUE(store_.Install());
  }

  static std::unique_ptr<RegistryViewDialog> Open() {
    // With no parent widget the returned pointer is the sole owner, and the dialog closes for good
    // when it goes out of scope.
    auto dialog = std::make_unique<RegistryViewDialog>(nullptr, QStringLiteral(TESSARO_REGEDIT_PATH));
    dialog->show();
    return dialog;
  }

  // Selects a tab as the tab strip does.
  static QWidget* ShowTab(RegistryViewDialog& dialog, int tab) {
    // The page is fetched after the switch because pages exist only while their tab is shown; a
    // page pointer from an earlier tab must not be used again.
    dialog.tabs()->setCurrentIndex(tab);
    return dialog.currentPage();
  }

  // Presses the page's Export or Import and waits for the answer box queued before.
  void Run(RegistryViewDialog& dialog) {
    // The count is taken before the click, so a box answered during the click is not missed. After
    // a Browse that was answered it is, say, 1, and the wait ends at 2, or fails after 20 seconds.
    const size_t before = test::AskedModals().size();
    Click(dialog.currentPage(), ControlName(2977));
    ASSERT_TRUE(test::WaitUntil([&] { return test::AskedModals().size() > before; }, 20000));
    // The answer box comes only once the editor has ended, so files and store can be read after
    // this.
    EXPECT_FALSE(dialog.editorRunning());
  }

  // Must stay ahead of dir_, which refers into it: members are initialised in the order of
  // declaration.
  test::FirstRunStore store_;
  const test::TempDir& dir_ = store_.dir;
  test::ModalAnswerQueue answers_;
};

TEST_F(RegistryViewDialogTest, TheTreeShowsTheTenSectionsWithTheirValuesAsStored) {
  // A missing section shows as an empty node; a missing value is reported and has no leaf.
  ASSERT_TRUE(test::DeleteStoredValue(kVersionKey + "Filter Name", "Name"));
  ASSERT_TRUE(test::DeleteStoredKey(kVersionKey + "UnInstall"));
  // Queued before Open() because the tree is filled by the time Open() returns, and the report of
  // the deleted Name comes up on the way.
  test::QueueAnswer({.textContains = QStringLiteral("CurrentVersion\\Name with errno"), .caption = QStringLiteral("QueryRegValue()")});
  auto dialog = Open();
  auto* tree = Find<QTreeWidget>(dialog->currentPage(), ControlName(2060));
  ASSERT_NE(tree, nullptr);

  // Follows the first child at each level. A chain that ends early makes node null, and the next
  // round fails naming the missing key instead of dereferencing it.
  QTreeWidgetItem* node = tree->topLevelItem(0);
  for (const char* key : {"HKEY_CURRENT_USER", "Software", "Halvorn GmbH", "Tessaro for Windows 98", "CurrentVersion"}) {
    ASSERT_NE(node, nullptr) << key;
    EXPECT_EQ(node->text(0).toStdString(), key);
    node = node->childCount() > 0 ? node->child(0) : nullptr;
  }
  // Fetched again from the top, since the loop leaves node one level below CurrentVersion.
  QTreeWidgetItem* version = tree->topLevelItem(0)->child(0)->child(0)->child(0)->child(0);
  EXPECT_EQ(Children(version), QStringList({"General", "Encryption", "Decryption", "Wipe", "Filter Attribute",
                                             "Filter Size", "Filter Date", "Filter Name", "Passwords", "UnInstall"}));
  EXPECT_EQ(Child(version, "UnInstall")->childCount(), 0);
  const QStringList filterName = Children(Child(version, "Filter Name"));
  // Asserted, not just expected, because index 2 is read below. The deleted Name leaves no
  // placeholder among the remaining three.
  ASSERT_EQ(filterName.size(), 3);
  EXPECT_TRUE(filterName[0].startsWith(QStringLiteral("All = ")));
  EXPECT_TRUE(filterName[2].startsWith(QStringLiteral("Apply On SubFolder = ")));

  const QStringList general = Children(Child(version, "General"));
  // Only the first four leaves are pinned, with their order. mid() returns fewer for a shorter
  // list, which then fails the comparison.
  EXPECT_EQ(general.mid(0, 4),
            QStringList({QString::fromStdString("LogFile = " + dir_.File("state") + "/KSV98.LOG"),
                         QString::fromStdString("KeyFile = " + dir_.File("KSV98.KEY")), "Limit LogFile Size = 0",
                         "Maximal LogFile Size = 32767"}));
  // The dates as their eight 16-bit fields.
  const QRegularExpression eight(QStringLiteral("^(From|To) = \\d+( \\d+){7}$"));
  int dates = 0;
  // One number plus seven more, each after a single blank, makes eight, and the anchors reject a
  // ninth. Leaves other than From and To add nothing to the count.
  for (const QString& leaf : Children(Child(version, "Filter Date"))) dates += eight.match(leaf).hasMatch() ? 1 : 0;
  EXPECT_EQ(dates, 2);
  // The stored keys as stored (enciphered), under their names with the inner blanks.
  RegKey key;
  ASSERT_EQ(OpenRegKey(nullptr, &key, kRootSettings, "Passwords", RegAccess::Read), 1);
  std::string stored;
  // The expected text is read from the store itself, so the check holds whatever the enciphered
  // value looks like.
  ASSERT_EQ(QueryRegText(nullptr, key, kRootSettings, "BF   CBC", kPathBufferSize, &stored), 1);
  const QStringList passwords = Children(Child(version, "Passwords"));
  EXPECT_TRUE(passwords.contains(QString::fromStdString("BF   CBC = " + stored)));
  EXPECT_TRUE(passwords.contains(QStringLiteral("Min Key Len = 6")));
  // Joining the leaves lets one search cover the whole section, whichever leaf might hold the key.
  EXPECT_FALSE(passwords.join('\n').contains(QString::fromStdString(std::string(test::FakeBuiltInKeys()[9].view()))))
      << "no key in the clear";
}

TEST_F(RegistryViewDialogTest, MenusAndHelpFollowTheTabShown) {
  auto dialog = Open();
  auto entries = [&] {
    // Every call builds a new menu, which the caller owns, so the entries reflect the tab shown at
    // that moment. A checked entry gets a star, as in "&View*".
    std::unique_ptr<QMenu> menu(dialog->BuildContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) texts << a->text() + (a->isChecked() ? "*" : "");
    }
    return texts;
  };
  EXPECT_EQ(entries(), QStringList({"&View*", "&Export", "&Import", "OK", "About"}));
  EXPECT_FALSE(Find<QPushButton>(dialog.get(), ControlName(2997))->isEnabled()) << "the View tab has no help";
  ShowTab(*dialog, RegistryViewDialog::kExportTab);
  EXPECT_EQ(entries(), QStringList({"&View", "&Export*", "&Import", "Browse", "Export Keys Only*", "Export", "OK",
                                    "About", "Help"}));
  EXPECT_EQ(dialog->helpTopic(), 131);
  ShowTab(*dialog, RegistryViewDialog::kImportTab);
  EXPECT_EQ(entries(), QStringList({"&View", "&Export", "&Import*", "Browse", "Import", "OK", "About", "Help"}));
  EXPECT_EQ(dialog->helpTopic(), 132);
  // findChildren() also finds hidden widgets, so the View page must have been destroyed, not
  // merely covered.
  EXPECT_EQ(dialog->findChildren<QTreeWidget*>().size(), 0) << "only the shown tab's page exists";
}

TEST_F(RegistryViewDialogTest, TheTabStripGoesRoundAndUpReachesOk) {
  auto dialog = Open();
  // A widget only gets the keyboard focus in the active window, so the focus check at the end
  // depends on this.
  QApplication::setActiveWindow(dialog.get());
  QWidget* strip = dialog->tabs()->tabBar();
  strip->setFocus();
  QTest::keyClick(strip, Qt::Key_Left);
  EXPECT_EQ(dialog->tabs()->currentIndex(), RegistryViewDialog::kImportTab) << "Left on the first tab goes to the last";
  // The strip now stands on the last tab, so this checks the wrap in the other direction.
  QTest::keyClick(strip, Qt::Key_Right);
  EXPECT_EQ(dialog->tabs()->currentIndex(), RegistryViewDialog::kViewTab);
  QTest::keyClick(strip, Qt::Key_Up);
  EXPECT_TRUE(Find<QWidget>(dialog.get(), ControlName(2999))->hasFocus());
}

TEST_F(RegistryViewDialogTest, ExportAndImportWithoutAFileNameAskForOne) {
  auto dialog = Open();
  for (int tab : {RegistryViewDialog::kExportTab, RegistryViewDialog::kImportTab}) {
    QWidget* page = ShowTab(*dialog, tab);
    test::QueueAnswer({.textContains = tab == RegistryViewDialog::kExportTab ? QStringLiteral("Please enter an output filename !")
                                                                             : QStringLiteral("Please enter an input filename !"),
                       .caption = QStringLiteral("Info")});
    // A plain Click() instead of Run(), as the box comes from the dialog itself and there is no
    // editor to wait for.
    Click(page, ControlName(2977));
    EXPECT_FALSE(dialog->editorRunning()) << "nothing is started";
  }
}

TEST_F(RegistryViewDialogTest, KeysOnlyExportsThePasswordsSectionAlone) {
  auto dialog = Open();
  QWidget* page = ShowTab(*dialog, RegistryViewDialog::kExportTab);
  ASSERT_TRUE(Find<QCheckBox>(page, ControlName(2671))->isChecked()) << "on at start";
  const std::string file = dir_.File("keys.reg");
  Find<QLineEdit>(page, ControlName(2532))->setText(QString::fromStdString(file));
  test::QueueAnswer({.textContains = QStringLiteral("Registry information exported"), .caption = QStringLiteral("Info")});
  Run(*dialog);
  const std::string exported = test::ReadFile(file);
  EXPECT_NE(exported.find("[" + kVersionKey + "Passwords]\r\n"), std::string::npos);
  // General stands in for the sections that a keys-only export leaves out.
  EXPECT_EQ(exported.find("General]"), std::string::npos);
  EXPECT_NE(exported.find("\"BF   CBC\"="), std::string::npos);
}

TEST_F(RegistryViewDialogTest, AFullExportImportsBackIntoAnEmptyStoreToTheSameValues) {
  const std::string file = dir_.File("all settings.reg");
  {
    auto dialog = Open();
    QWidget* page = ShowTab(*dialog, RegistryViewDialog::kExportTab);
    // The switch starts checked, so one click turns it off and all sections are exported.
    Find<QCheckBox>(page, ControlName(2671))->click();
    // Browse proposes the file; an existing one is not asked about.
    test::QueueFileDialogAnswer(QString::fromStdString(file));
    Click(page, ControlName(2980));
    EXPECT_EQ(test::AskedModals().at(0).file.caption, QStringLiteral("Specify the file you want to export into the registry"));
    test::QueueAnswer({.textContains = QStringLiteral("Registry information exported"), .caption = QStringLiteral("Info")});
    Run(*dialog);
  }
  const std::string original = DumpCurrentUser();
  ASSERT_NE(original.find("Passwords]"), std::string::npos);

  // A second, empty store.
  test::TempDir second;
  // Moves the store to another folder within the same process; the empty dump below confirms the
  // switch. The folder is declared before the dialog and so outlives it.
  setenv("TESSARO_HOME", second.path().c_str(), 1);
  ASSERT_EQ(DumpCurrentUser(), "");
  auto dialog = Open();
  // The export's path and switch are kept for the next opening.
  QWidget* exportPage = ShowTab(*dialog, RegistryViewDialog::kExportTab);
  // The store is empty at this point, so the path and switch cannot have come from it.
  EXPECT_EQ(Find<QLineEdit>(exportPage, ControlName(2532))->text().toStdString(), file);
  EXPECT_FALSE(Find<QCheckBox>(exportPage, ControlName(2671))->isChecked());

  QWidget* page = ShowTab(*dialog, RegistryViewDialog::kImportTab);
  EXPECT_TRUE(Find<QLineEdit>(page, ControlName(2532))->isReadOnly());
  // The read-only field takes no typing, so the import path has to come through Browse.
  test::QueueFileDialogAnswer(QString::fromStdString(file));
  Click(page, ControlName(2980));
  test::QueueAnswer({.textContains = QStringLiteral("were entered into the registry"), .caption = QStringLiteral("tessaro-regedit")});
  Run(*dialog);
  // Equality also shows that opening the dialog and importing added no current-user values of
  // their own.
  EXPECT_EQ(DumpCurrentUser(), original);
}

TEST_F(RegistryViewDialogTest, AnImportTheEditorRefusesIsReportedAndChangesNothing) {
  const std::string before = test::DumpStore();
  const std::string bad = dir_.Write("bad.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Halvorn GmbH]\r\n\"x\"=dword:zz\r\n");
  auto dialog = Open();
  QWidget* page = ShowTab(*dialog, RegistryViewDialog::kImportTab);
  test::QueueFileDialogAnswer(QString::fromStdString(bad));
  Click(page, ControlName(2980));
  test::QueueAnswer({.textContains = QStringLiteral("line 4"), .caption = QStringLiteral("tessaro-regedit")});
  Run(*dialog);
  EXPECT_EQ(test::AskedModals().back().icon, QMessageBox::Critical);
  // Compares the whole dump, not only the current-user part, so a stray change elsewhere would
  // show as well.
  EXPECT_EQ(test::DumpStore(), before);
}

}  // namespace
}  // namespace tessaro::ui
