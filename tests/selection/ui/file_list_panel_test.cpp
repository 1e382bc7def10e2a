/*
 * Drives a FileListPanel with synthesized Qt events (drops, header clicks, the Delete key) and
 * queued file dialog answers, then compares three views of the same data: the FileList, the rows
 * of the panel's model and the status labels. The panel works on a list the test owns, so the list
 * is declared before the panel and outlives it. The number and size of the selected files are kept
 * in globals, which the fixture resets before a test starts. Rows are read through the model
 * rather than from the screen, so the checks do not depend on what is scrolled into view.
 */
#include "selection/ui/file_list_panel.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "selection/folder_walk.h"
#include "selection/ui/item_view_stack.h"
#include "tests/selection/list_view_double.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/temp_dir.h"

namespace tessaro::ui {
namespace {

using test::Paths;

class FileListPanelTest : public testing::Test {
 protected:
  // The counters belong to the process, not to the panel. Without the reset, files added by an
  // earlier test would be counted in the absolute numbers the delete test expects.
  void SetUp() override {
    test::EnsureApplication();
    SelectedFileCount = 0;
    SelectedByteCount = 0;
  }
  // AbortRequested is process-wide as well; a test that left it set would pass it on to the next
  // one.
  void TearDown() override { AbortRequested = false; }

  // Shows the panel and lets pending events run before returning it, because the tests click at
  // positions taken from the laid-out header and rows. The panel refers to `list`, which must stay
  // alive as long as the panel does.
  std::unique_ptr<FileListPanel> MakePanel(FileList& list, bool sorted = true) {
    FileListSetup setup;
    setup.sorted = sorted;
    auto panel = std::make_unique<FileListPanel>(list, setup);
    panel->resize(700, 400);
    panel->show();
    test::Settle();
    return panel;
  }

  // Drops `paths` on the list view the way a file manager does.
  static void Drop(FileListPanel& panel, const std::vector<std::string>& paths) {
    // The drag events carry just a pointer to this object. That works with a local because
    // sendEvent delivers before it returns.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    data.setUrls(urls);
    // In a Qt scroll area the viewport receives the drag and mouse events, so the view itself
    // would be the wrong target.
    QWidget* target = panel.view()->details()->viewport();
    const QPointF at(20, 20);
    // A drop is preceded by an enter and a move, and a Qt widget can accept or refuse the drag in
    // either of them, so all three are sent in that order.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    test::Settle();
  }

  // The texts of column 0, top to bottom.
  static std::vector<std::string> Rows(const FileListPanel& panel) {
    std::vector<std::string> rows;
    for (int r = 0; r < panel.model()->rowCount(); ++r) rows.push_back(panel.model()->NodeAt(r)->szPath);
    return rows;
  }

  // The labels are found by object name, "ctl" followed by the id. The label must exist, as the
  // result of the lookup is used directly.
  static QString StatusText(FileListPanel& panel, int id) {
    return panel.findChild<QLabel*>(QStringLiteral("ctl%1").arg(id))->text();
  }

  test::TempDir dir_;
};

// Four files are expected: the two dropped ones, tree/one.txt and tree/sub/two.txt. The file below
// .hidden is left out, which the byte total shows too: 4 + 2 + 1 + 2 = 9, while its three bytes
// would make 12.
TEST_F(FileListPanelTest, DroppedFilesAndFoldersAreAddedLikeTheEngineWalk) {
  const std::string a = dir_.Write("drop/a.txt", "aaaa");
  const std::string b = dir_.Write("drop/b.dat", "bb");
  dir_.Write("tree/one.txt", "1");
  dir_.Write("tree/sub/two.txt", "22");
  dir_.Write("tree/.hidden/three.txt", "333");

  FileList list;
  auto panel = MakePanel(list);
  Drop(*panel, {a, b, dir_.File("tree")});

  // The same files the engine's walk gives for the folder, plus the two files.
  FileList expected;
  // Built in the same order as the paths were dropped, since the comparison of the two path lists
  // also covers their order.
  AddPathToList(a, expected, true);
  AddPathToList(b, expected, true);
  FolderWalk walk;
  walk.list = &expected;
  walk.folder = dir_.File("tree");
  walk.sorted = true;
  AddFolderToList(walk);
  EXPECT_EQ(Paths(list), Paths(expected));
  EXPECT_EQ(panel->model()->rowCount(), 4);
  EXPECT_EQ(StatusText(*panel, 2188), QStringLiteral("4 file(s) "));
  EXPECT_EQ(StatusText(*panel, 2189), QStringLiteral("9 bytes "));

  // Dropping them again adds nothing.
  Drop(*panel, {a, dir_.File("tree")});
  EXPECT_EQ(panel->model()->rowCount(), 4);
  EXPECT_EQ(list.size(), 4u);
}

// The sizes are chosen so that the order by size differs from the order by name: b has 3 bytes, A
// has 1 and c has 2. By name the rows read "Abc", by rising size "Acb".
TEST_F(FileListPanelTest, HeaderClicksSortAndReverse) {
  FileList list;
  auto panel = MakePanel(list);
  Drop(*panel, {dir_.Write("b.txt", "333"), dir_.Write("A.log", "1"), dir_.Write("c.bin", "22")});
  QHeaderView* header = panel->view()->details()->header();
  auto clickHeader = [&](int column) {
    // Aims at the middle of the section, because a press near its edge would grab the resize
    // handle instead of sorting.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
  };
  // Reduces each path to the first letter of its file name, so that a row order can be compared as
  // a short string.
  auto names = [&] {
    std::string s;
    for (const std::string& p : Rows(*panel)) s += p.substr(p.rfind('/') + 1, 1);
    return s;
  };

  clickHeader(kColumnName);
  EXPECT_EQ(names(), "Abc");  // case-insensitive
  clickHeader(kColumnName);
  EXPECT_EQ(names(), "cbA");
  clickHeader(kColumnSize);  // another column keeps the direction chosen
  EXPECT_EQ(names(), "bcA");
  // Changing the direction sorts again at once by the column chosen last, with no further click:
  // "bcA" turns into "Acb" and the indicator stays on the size column.
  panel->SetSortDescending(false);
  EXPECT_EQ(names(), "Acb");
  EXPECT_EQ(header->sortIndicatorSection(), kColumnSize);
}

TEST_F(FileListPanelTest, DeleteKeyRemovesTheMarkedRowsAndTheirNodes) {
  FileList list;
  auto panel = MakePanel(list);
  Drop(*panel, {dir_.Write("1.txt", "1"), dir_.Write("2.txt", "22"), dir_.Write("3.txt", "333")});
  // Fixes which file is in which row, so that rows 0 and 2 below are 1.txt and 3.txt.
  panel->SortByColumn(kColumnName);
  QTreeView* view = panel->view()->details();
  view->setFocus();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(panel->model()->index(0, 0)).center());
  // Control adds this row to the selection; a plain click would replace the first one. visualRect
  // gives viewport coordinates, which is why the viewport is clicked.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    view->visualRect(panel->model()->index(2, 0)).center());
  QTest::keyClick(view, Qt::Key_Delete);

  // The nodes must leave the list itself as well as the model. What remains is 2.txt with its two
  // bytes, so both global counters must have gone down too.
  EXPECT_EQ(Paths(list), std::vector<std::string>{dir_.File("2.txt")});
  EXPECT_EQ(Rows(*panel), std::vector<std::string>{dir_.File("2.txt")});
  EXPECT_EQ(SelectedFileCount, 1u);
  EXPECT_EQ(SelectedByteCount, 2u);
  EXPECT_EQ(StatusText(*panel, 2188), QStringLiteral("1 file(s) "));
}

TEST_F(FileListPanelTest, AListFileSavedAndLoadedGivesTheSameList) {
  FileList list;
  auto panel = MakePanel(list);
  Drop(*panel, {dir_.Write("x/1.txt", "1"), dir_.Write("x/2.txt", "22"), dir_.Write("x/3 with blank.txt", "333")});
  const std::string listFile = dir_.File("saved.enc");
  test::ModalAnswerQueue answers;
  // Queued before the call, since the dialog is asked for and answered while SaveListFileAs runs.
  test::QueueFileDialogAnswer(QString::fromStdString(listFile));
  ASSERT_TRUE(panel->SaveListFileAs());
  // One path per line, each ended by a newline and with blanks unquoted. The order is that of the
  // list, where the file dropped last comes first.
  EXPECT_EQ(test::ReadFile(listFile),
            dir_.File("x/3 with blank.txt") + "\n" + dir_.File("x/2.txt") + "\n" + dir_.File("x/1.txt") + "\n");

  FileList loaded;
  // The first panel has already counted its three files, so the count starts again for the second
  // list.
  SelectedFileCount = 0;
  auto second = MakePanel(loaded);
  test::QueueFileDialogAnswer(QString::fromStdString(listFile));
  ASSERT_TRUE(second->OpenListFile());
  EXPECT_EQ(Paths(loaded), Paths(list));
  EXPECT_EQ(second->model()->rowCount(), 3);
  EXPECT_EQ(second->currentListFile(), QString::fromStdString(listFile));
  // The encryption wizard's list files: saved as .enc, opened from existing files only.
  ASSERT_EQ(test::AskedModals().size(), 2u);
  const ui::FileDialogRequest& save = test::AskedModals()[0].file;
  const ui::FileDialogRequest& open = test::AskedModals()[1].file;
  EXPECT_TRUE(save.save);
  EXPECT_FALSE(open.save);
  EXPECT_EQ(save.defaultSuffix, QStringLiteral("enc"));
  EXPECT_EQ(open.nameFilters.value(0), QStringLiteral("Encryption Filelist (*.enc)"));
}

TEST_F(FileListPanelTest, HundredsOfThousandsOfRowsNeedNoWidgetPerRow) {
  // Nodes made in memory: the model only holds pointers, the view asks for visible rows only.
  FileList list;
  // Unsorted, so that nodes go in without being placed by name.
  auto panel = MakePanel(list, false);
  // Taken before any row exists; the last check allows ten more objects than this, however many
  // rows were added.
  const int children = static_cast<int>(panel->findChildren<QObject*>().size());
  for (int i = 0; i < 300000; ++i) {
    auto node = std::make_unique<FileListNode>();
    node->szPath = "/data/file" + std::to_string(i);
    node->dwSize = static_cast<uint32_t>(i);
    panel->AddNodeToListView(list.Insert(std::move(node), false));
  }
  test::Settle();
  EXPECT_EQ(panel->model()->rowCount(), 300000);
  // New nodes go to the front of the list, so the last one made, number 299999, is in row 0.
  // Sorting by size then brings up node 0, whose size is its number.
  EXPECT_EQ(panel->model()->NodeAt(0)->szPath, "/data/file299999");
  panel->SortByColumn(kColumnSize);
  EXPECT_EQ(panel->model()->NodeAt(0)->dwSize, 0u);
  EXPECT_LE(panel->findChildren<QObject*>().size(), children + 10);
}

}  // namespace
}  // namespace tessaro::ui
