/*
 * Runs the folder browser in its two kinds: as the modal picker for a wizard's add folder, and as
 * the browser that also reports free space. The picker takes a path, follows the tree selection in
 * its text line and writes the path back when it is accepted. The free-space kind compares the
 * space on the disk with the global SelectedByteCount, which the fixture sets to zero before and
 * after a test.
 */
#include "selection/ui/folder_browser_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/free_space.h"
#include "platform/job_state.h"
#include "selection/file_list.h"
#include "selection/ui/folder_tree.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"

namespace tessaro::ui {
namespace {

class FolderBrowserTest : public testing::Test {
 protected:
  // Writing the files creates the folders. "a" and "b" are the only entries below "one", so a
  // single arrow key moves from one to the other.
  void SetUp() override {
    test::EnsureApplication();
    dir_.Write("one/a/x.txt", "x");
    dir_.Write("one/b/y.txt", "y");
    SelectedByteCount = 0;
  }
  void TearDown() override { SelectedByteCount = 0; }

  test::TempDir dir_;
};

TEST_F(FolderBrowserTest, AddFolderPickerReturnsTheChosenFolderOnOkOnly) {
  std::string path = dir_.File("one/a");
  // Registered before the picker starts, because RunAddFolderPicker does not return until the
  // dialog is closed. The checks run inside that call, so capturing locals by reference is fine.
  test::WhenModal(QStringLiteral("dlg240"), [&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Browse for your default Wipe add folder"));
    auto* line = test::Find<QLineEdit>(dialog, QStringLiteral("ctl2360"));
    EXPECT_EQ(line->text(), QString::fromStdString(dir_.File("one/a")));
    auto* tree = test::Find<FolderTree>(dialog, QStringLiteral("ctl2060"));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down);  // the sibling "b"
    EXPECT_EQ(line->text(), QString::fromStdString(dir_.File("one/b")));
    QTest::keyClick(tree, Qt::Key_Escape);  // Escape in the tree accepts
  });
  EXPECT_EQ(RunAddFolderPicker(nullptr, kWipeWizard, path), 1);
  EXPECT_EQ(path, dir_.File("one/b"));

  // Up moves the selection back to "a" before the dialog is cancelled. The result is 0 and `path`
  // still names "b", so moving in the tree alone does not touch the caller's string.
  test::WhenModal(QStringLiteral("dlg240"), [&](QWidget* dialog) {
    QTest::keyClick(test::Find<FolderTree>(dialog, QStringLiteral("ctl2060")), Qt::Key_Up);
    test::Click(dialog, QStringLiteral("ctl2998"));
  });
  EXPECT_EQ(RunAddFolderPicker(nullptr, kWipeWizard, path), 0);
  EXPECT_EQ(path, dir_.File("one/b"));

  // A folder not in the tree: the nearest one found on the way.
  FolderBrowserDialog nearest(nullptr, FolderBrowserKind::AddFolder, QString::fromStdString(dir_.File("one/zz/q")),
                              kEncryptionWizard);
  // "one" exists but "zz" does not, so the way down ends at "one" and the rest of the path is
  // dropped.
  EXPECT_EQ(nearest.path(), QString::fromStdString(dir_.File("one")));

  // Outside a wizard: no tree, nothing to pick.
  FolderBrowserDialog none(nullptr, FolderBrowserKind::AddFolder, QString::fromStdString(path), kNoWizard);
  EXPECT_EQ(none.tree(), nullptr);
  EXPECT_FALSE(test::Find<QPushButton>(&none, QStringLiteral("ctl2999"))->isEnabled());
}

TEST_F(FolderBrowserTest, BrowseForFolderShowsTheFreeSpaceAndItsLight) {
  const uint64_t free = FreeSpaceOfFolder(dir_.path());
  ASSERT_GT(free, 0u);
  for (const bool enough : {true, false}) {
    // With 0 bytes selected any free space is enough; 2^62 bytes is about 4.6 million terabytes,
    // so the other case fails on every disk. The count is set before the dialog is made.
    SelectedByteCount = enough ? 0 : uint64_t{1} << 62;  // more than any disk, whatever others write meanwhile
    FolderBrowserDialog dialog(nullptr, FolderBrowserKind::BrowseForFolder, QString::fromStdString(dir_.File("one")),
                               kNoWizard, QStringLiteral("Select your Decryption output folder"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select your Decryption output folder"));
    EXPECT_TRUE(test::Find<SpaceLight>(&dialog, QStringLiteral("ctl2007"))->enough() == enough);
    EXPECT_TRUE(test::Find<QLabel>(&dialog, QStringLiteral("ctl2169"))->text().endsWith(QStringLiteral(" KB free")));
    // The light informs but does not block: the button stays enabled even in the round where the
    // space is too small.
    EXPECT_TRUE(test::Find<QPushButton>(&dialog, QStringLiteral("ctl2999"))->isEnabled());  // any space will do
  }
}

}  // namespace
}  // namespace tessaro::ui
