/*
 * Drives the real AddItemsDialog through key presses, clicks and menu commands and checks what
 * ends up in the file list, the settings and the global filter. The fixture owns the list, the
 * panel that shows it and the settings; each dialog works on these directly, so a test reads the
 * outcome from them after the dialog has closed. Adding is compared with the engine's own folder
 * walk, which serves as the reference. Counters, CurrentFilter and AbortRequested are global and
 * have to be reset between tests.
 */
#include "selection/ui/add_items_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "selection/filter.h"
#include "selection/folder_walk.h"
#include "selection/ui/file_list_panel.h"
#include "selection/ui/folder_contents_model.h"
#include "selection/ui/folder_tree.h"
#include "selection/ui/item_view_stack.h"
#include "tests/selection/list_view_double.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/temp_dir.h"

namespace tessaro::ui {
namespace {

using test::Paths;

class AddItemsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    panel_ = std::make_unique<FileListPanel>(list_, FileListSetup{});
    SelectedFileCount = 0;
    SelectedByteCount = 0;
    // Closing a dialog commits its filter to this global, so each test starts by resetting it.
    AllocateFilterMember(nullptr, CurrentFilter);
    settings_.addFolder = dir_.path();
    settings_.confirmCancel = false;
    dir_.Write("src/a.txt", "a");
    dir_.Write("src/b.doc", "bb");
    dir_.Write("src/deep/c.txt", "ccc");
    dir_.Write("src/deep/deeper/d.txt", "dddd");
    dir_.Write("src/deep/e.doc", "eeeee");
  }
  void TearDown() override {
    AbortRequested = false;
    panel_.reset();  // before the list it shows
  }

  test::ModalAnswerQueue answers_;

  std::unique_ptr<AddItemsDialog> Open() {
    auto dialog = std::make_unique<AddItemsDialog>(nullptr, list_, *panel_, settings_);
    dialog->show();
    test::Settle();
    return dialog;
  }

  // Moves from the selected tree node into its child named `name` with the keyboard.
  static void EnterChild(AddItemsDialog& dialog, const QString& name) {
    FolderTree* tree = dialog.tree();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Right);  // expands; the children are read now
    QTreeWidgetItem* item = tree->currentItem();
    ASSERT_TRUE(item->isExpanded());
    // Presses Down once for each child in front of the wanted one; the press after the loop makes
    // the step from the parent into its children. For the third child that is two presses and one
    // more. A missing name is caught by the last check, which leaves only this helper, not the
    // calling test.
    for (int i = 0; i < item->childCount() && item->child(i)->text(0) != name; ++i) QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentItem()->text(0), name);
  }

  static void TriggerListCommand(AddItemsDialog& dialog, int command) {
    // The caller owns the menu. It has to live until trigger() returns, because the actions are
    // its children.
    std::unique_ptr<QMenu> menu(dialog.BuildListMenu());
    auto* action = menu->findChild<QAction*>(QStringLiteral("cmd%1").arg(command));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
  }

  // What the engine's walk gives for `folder` with `filter`: its files, and with `recurse` every
  // file below it.
  std::vector<std::string> EngineWalk(const std::string& folder, const FilterSet* filter, bool recurse) {
    FileList all;
    FolderWalk walk;
    walk.list = &all;
    walk.folder = folder;
    walk.sorted = true;
    walk.filter = filter;
    AddFolderToList(walk);
    std::vector<std::string> paths;
    for (const std::string& p : Paths(all)) {
      // The walk always goes into subfolders, so files further down are sorted out here: a direct
      // child has its last slash right behind the folder. For "/t/src", 6 characters long,
      // "/t/src/a.txt" has it at 6 and stays, "/t/src/deep/c.txt" has it at 11 and goes. The
      // folder must come without a trailing slash.
      if (recurse || p.rfind('/') == folder.size()) paths.push_back(p);
    }
    return paths;
  }

  test::TempDir dir_;
  FileList list_;
  std::unique_ptr<FileListPanel> panel_;
  AddItemsSettings settings_;
};

TEST_F(AddItemsDialogTest, AddingAFolderGivesExactlyTheFilesOfTheEngineWalk) {
  const struct {
    bool filter;
    bool recurse;
  } cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "filter " << c.filter << " recurse " << c.recurse);
    // The rows go before the list is freed, so that the panel does not show nodes that no longer
    // exist.
    panel_->DeleteAllRows();
    FreeFileList(list_);
    // The pass before has committed "src" as the folder; the tree must start one level higher for
    // EnterChild to find it.
    settings_.addFolder = dir_.path();
    SelectedFileCount = 0;
    auto dialog = Open();
    ASSERT_EQ(dialog->currentFolder(), QString::fromStdString(dir_.path()));
    EnterChild(*dialog, QStringLiteral("src"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("ctl2360"))->text(),
              QStringLiteral(" Contents of '%1'").arg(QString::fromStdString(dir_.File("src"))));

    // The name page: only "*.txt".
    auto* filterBox = test::Find<QCheckBox>(dialog.get(), QStringLiteral("ctl2567"));
    // A click toggles, and the box starts as the previous pass committed it, so it is clicked only
    // when it differs.
    if (filterBox->isChecked() != c.filter) filterBox->click();
    auto* recursive = test::Find<QCheckBox>(dialog.get(), QStringLiteral("ctl2566"));
    if (recursive->isChecked() != c.recurse) recursive->click();
    QWidget* page = dialog->page();
    test::Click(page, QStringLiteral("ctl2540"));
    auto* pattern = test::Find<QLineEdit>(page, QStringLiteral("ctl2541"));
    pattern->selectAll();
    // Typed in every pass, even with the filter off: the pattern is committed on closing whether
    // or not it is applied.
    QTest::keyClicks(pattern, QStringLiteral("*.txt"));
    if (c.filter) test::Click(dialog.get(), QStringLiteral("ctl2977"));  // Apply: the list shows the matches only
    EXPECT_EQ(dialog->contentsModel()->rowCount(), c.filter ? 2 : 3);    // deep, a.txt (, b.doc)

    TriggerListCommand(*dialog, 500);  // Add > All
    test::Settle();
    // CurrentFilter is not set before the dialog closes, so the reference walk uses WorkingFilter,
    // the one being edited. With recursion the passes give 5 files unfiltered and 3 filtered,
    // without it 2 and 1.
    EXPECT_EQ(Paths(list_), EngineWalk(dir_.File("src"), c.filter ? &WorkingFilter : nullptr, c.recurse));
    EXPECT_EQ(panel_->model()->rowCount(), static_cast<int>(list_.size()));
    EXPECT_EQ(test::Find<QLabel>(dialog.get(), QStringLiteral("ctl2188"))->text(),
              QStringLiteral("Completed, %1 file(s) ").arg(list_.size()));

    // Adding the same rows again adds nothing.
    TriggerListCommand(*dialog, 500);
    EXPECT_EQ(panel_->model()->rowCount(), static_cast<int>(list_.size()));

    QTest::keyClick(dialog->tree(), Qt::Key_Escape);  // commits like OK
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings_.addFolder, dir_.File("src"));
    EXPECT_EQ(settings_.applyFilter, c.filter);
    EXPECT_EQ(settings_.recurse, c.recurse);
    EXPECT_EQ(CurrentFilter.name.pszName, "*.txt");
    EXPECT_EQ(CurrentFilter.name.fAll, 0u);
    // Keeps the pattern just committed out of the next pass's dialog.
    AllocateFilterMember(nullptr, CurrentFilter);
  }
}

TEST_F(AddItemsDialogTest, AbortStopsALongAddAndKeepsWhatWasShown) {
  for (int i = 0; i < 4000; ++i) dir_.Write("many/f" + std::to_string(i), "x");
  settings_.addFolder = dir_.File("many");
  settings_.applyFilter = false;
  settings_.confirmCancel = true;
  // A wizard's view that takes its time per row, so that the add spans many event-loop passes on any
  // machine.
  struct SlowView : test::RecordingListView {
    using RecordingListView::RecordingListView;
    void AddNodeToListView(FileListNode* node) override {
      QThread::usleep(50);
      RecordingListView::AddNodeToListView(node);
    }
  } view(&list_);
  // Open() would pass the panel, so the dialog is built here by hand with the slow view.
  auto dialog = std::make_unique<AddItemsDialog>(nullptr, list_, view, settings_);
  dialog->show();
  test::Settle();
  auto* ok = test::Find<QPushButton>(dialog.get(), QStringLiteral("ctl2999"));

  // The first press is answered "No" (the add goes on), the second "Yes".
  int presses = 0;
  QTimer presser;
  presser.setInterval(1);
  // Fires from inside the add, whenever that lets the event loop run. Ticks outside a running add
  // are ignored, since the button is then OK and a press would close the dialog.
  QObject::connect(&presser, &QTimer::timeout, [&] {
    if (!dialog->busy()) return;
    EXPECT_EQ(ok->text(), QStringLiteral("Abort"));
    const bool yes = ++presses == 2;
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    test::ExpectQuestion(QStringLiteral("Do you want to abort the current thread ?"), yes);
    QTest::mouseClick(ok, Qt::LeftButton);
    if (yes) presser.stop();
  });
  presser.start();
  // Returns only when the add has finished or was aborted, so the checks below see the final
  // state.
  TriggerListCommand(*dialog, 500);
  presser.stop();

  EXPECT_EQ(presses, 2);
  ASSERT_EQ(test::AskedModals().size(), 2u);
  for (const test::AskedModal& asked : test::AskedModals()) {
    EXPECT_EQ(asked.caption, QStringLiteral("Confirm Cancel"));
    EXPECT_EQ(asked.owner, dialog.get());
  }
  // Only bounds are checked, because the number of rows shown before the second press depends on
  // the machine.
  EXPECT_GT(list_.size(), 0u);
  EXPECT_LT(list_.size(), 4000u);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_FALSE(AbortRequested);
  EXPECT_EQ(test::Find<QLabel>(dialog.get(), QStringLiteral("ctl2188"))->text(),
            QStringLiteral("Aborted, %1 file(s) ").arg(list_.size()));
  // After an abort the list must hold no file without a row, and the counter must agree with both.
  EXPECT_EQ(view.rows.size(), list_.size());
  EXPECT_EQ(SelectedFileCount, list_.size());
}

TEST_F(AddItemsDialogTest, AddFolderReachesTheRegistryOnlyAfterALogin) {
  std::vector<std::string> written;
  settings_.writeAddFolder = [&](const std::string& folder) {
    written.push_back(folder);
    return true;
  };
  // The login succeeds at once but runs only when the menu command asks for it, so the first
  // dialog stays logged out although the callback is set.
  settings_.login = [](QWidget*) { return true; };
  {
    auto dialog = Open();
    EXPECT_FALSE(test::Find<QPushButton>(dialog.get(), QStringLiteral("ctl2996"))->isEnabled());
    test::Click(dialog.get(), QStringLiteral("ctl2999"));
  }
  EXPECT_TRUE(written.empty());
  {
    auto dialog = Open();
    std::unique_ptr<QMenu> menu(dialog->BuildContextMenu());
    menu->findChild<QAction*>(QStringLiteral("cmd2965"))->trigger();
    EXPECT_TRUE(test::Find<QPushButton>(dialog.get(), QStringLiteral("ctl2996"))->isEnabled());
    dialog->close();  // the close box commits too
    EXPECT_FALSE(dialog->isVisible());
  }
  // Exactly one entry: the first dialog committed without a login and wrote nothing, the second
  // wrote its folder once on closing.
  EXPECT_EQ(written, std::vector<std::string>{dir_.path()});
}

TEST_F(AddItemsDialogTest, TabStripKeysWrapRoundAndDownEntersThePage) {
  auto dialog = Open();
  auto* tabs = test::Find<QTabWidget>(dialog.get(), QStringLiteral("ctl2010"));
  QWidget* strip = tabs->tabBar();
  strip->setFocus();
  // The strip starts on tab 0, so Left has to wrap to the last tab, index 3, and Right has to wrap
  // back.
  QTest::keyClick(strip, Qt::Key_Left);
  EXPECT_EQ(tabs->currentIndex(), 3);
  QTest::keyClick(strip, Qt::Key_Right);
  EXPECT_EQ(tabs->currentIndex(), 0);
  QTest::keyClick(strip, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), test::Find<QRadioButton>(dialog->page(), QStringLiteral("ctl2539")));
}

TEST_F(AddItemsDialogTest, TabMovesFromTheTreeToTheListToOkAndCtrlSAddsTheMarkedRows) {
  settings_.addFolder = dir_.File("src");
  // With the filter off all three rows are listed, which puts "a.txt" at index 1, and the Apply
  // button is disabled for the arrow key check at the end.
  settings_.applyFilter = false;
  auto dialog = Open();
  dialog->tree()->setFocus();
  QTest::keyClick(dialog->tree(), Qt::Key_Tab);
  QWidget* list = dialog->contents()->current();
  EXPECT_EQ(QApplication::focusWidget(), list);

  // "a.txt" is the second row (folders first); mark it alone and press Ctrl+S.
  dialog->contents()->SelectRow(1);
  QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Paths(list_), std::vector<std::string>{dir_.File("src/a.txt")});

  // Sets the focus again, so that the Tab check does not depend on where the add left it.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), test::Find<QPushButton>(dialog.get(), QStringLiteral("ctl2999")));

  // The arrow keys move between the enabled filter buttons: "Save" is disabled without a login,
  // "Apply" with the Filter switch off.
  auto* defaults = test::Find<QPushButton>(dialog.get(), QStringLiteral("ctl2979"));
  defaults->setFocus();
  QTest::keyClick(defaults, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("ctl2976"));
}

}  // namespace
}  // namespace tessaro::ui
