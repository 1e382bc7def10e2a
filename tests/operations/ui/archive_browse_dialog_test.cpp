// Step 2's Bro&wse dialog driven as a user would: folders entered by the list, Up and "Look in", each
// measured again through an injected probe; Save refused where there is no room; typed names, paths and
// folders; Cancel.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/ui/archive_browse_dialog.h"
#include "selection/file_list.h"
#include "selection/ui/save_file_browser.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

namespace fs = std::filesystem;
using test::Click;
using test::Find;
using test::WhenModal;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A folder tree whose folders the probe measures by name: "full" has no room, "room" room for a
// selection of 5 KiB once but not twice, every other folder plenty.
class ArchiveBrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    SelectedByteCount = 5 << 10;
    fs::create_directories(dir_.File("full"));
    fs::create_directories(dir_.File("room/inner"));
    dir_.Write("room/old.ksv98", "x");
    dir_.Write("room/notes.txt", "x");
    dir_.Write("room/.hidden.ksv98", "x");
  }
  void TearDown() override { SelectedByteCount = 0; }

  // A shown dialog over `archive`, its folders measured by the probe above.
  std::unique_ptr<ArchiveBrowseDialog> Open(const std::string& archive) {
    auto dialog = std::make_unique<ArchiveBrowseDialog>(nullptr, Q(archive), [this](const std::string& folder) {
      measured_.push_back(folder);
      if (folder.ends_with("/full")) return uint64_t{0};
      if (folder.ends_with("/room")) return uint64_t{7} << 10;
      return uint64_t{1} << 20;
    });
    dialog->show();
    test::Settle();
    return dialog;
  }

  static std::string Label(QWidget* dialog, int id) { return Find<QLabel>(dialog, ControlName(id))->text().toStdString(); }
  static QStringList Rows(ArchiveBrowseDialog& dialog) {
    QStringList rows;
    QAbstractItemModel* model = dialog.browser()->view()->model();
    for (int row = 0; row < model->rowCount(); ++row) rows << model->index(row, 0).data().toString();
    return rows;
  }
  // Makes the row named `name` current and presses Enter on the list.
  static void EnterRow(ArchiveBrowseDialog& dialog, const QString& name) {
    QTreeView* view = dialog.browser()->view();
    const int row = Rows(dialog).indexOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
  }
  static void Type(ArchiveBrowseDialog& dialog, const QString& text) {
    QLineEdit* name = dialog.browser()->nameField();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, text);
  }

  test::TempDir dir_;
  std::vector<std::string> measured_;
};

TEST(SpaceColorTest, FreeSpaceAgainstTheSelection) {
  const struct {
    uint64_t free, selection;
    SpaceLight::Color color;
  } lights[] = {{0, 0, SpaceLight::Red},       {99, 99, SpaceLight::Red},    {100, 99, SpaceLight::Yellow},
                {199, 99, SpaceLight::Yellow}, {200, 99, SpaceLight::Green}, {1, 0, SpaceLight::Yellow}};
  for (const auto& l : lights) EXPECT_EQ(SpaceColorOf(l.free, l.selection), l.color) << l.free << " " << l.selection;
}

// Opens where the archive lies with its name filled in; lists folders first, then the files of the
// chosen type, never hidden ones.
TEST_F(ArchiveBrowseTest, OpensInTheArchivesFolderAndListsTheChosenType) {
  auto dialog = Open(dir_.File("room/old.ksv98"));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select an Tessaro for Windows 98 file ..."));
  EXPECT_EQ(dialog->browser()->nameField()->text(), QStringLiteral("old.ksv98"));
  EXPECT_EQ(Label(dialog.get(), 2360), dir_.File("room"));
  EXPECT_EQ(Label(dialog.get(), 2361), dir_.File("room/old.ksv98"));
  EXPECT_EQ(Label(dialog.get(), 2362), "5 KB");
  EXPECT_EQ(Label(dialog.get(), 2169), "7 KB free");
  EXPECT_EQ(dialog->light()->color(), SpaceLight::Yellow);
  EXPECT_EQ(Rows(*dialog), QStringList({QStringLiteral("inner"), QStringLiteral("old.ksv98")}));

  QComboBox* types = dialog->browser()->types();
  ASSERT_EQ(types->count(), 2);
  EXPECT_EQ(types->itemText(1), QStringLiteral("All Files (*)"));
  types->setCurrentIndex(1);
  EXPECT_EQ(Rows(*dialog), QStringList({QStringLiteral("inner"), QStringLiteral("notes.txt"), QStringLiteral("old.ksv98")}));

  // Choosing a file in the list puts its name in the field; a folder leaves the field as it is.
  QTreeView* view = dialog->browser()->view();
  view->setCurrentIndex(view->model()->index(1, 0));
  EXPECT_EQ(dialog->browser()->nameField()->text(), QStringLiteral("notes.txt"));
  view->setCurrentIndex(view->model()->index(0, 0));
  EXPECT_EQ(dialog->browser()->nameField()->text(), QStringLiteral("notes.txt"));
}

// Each way into another folder measures it again; a folder without room turns the light red and
// disables Save (Enter and accept() then choose nothing), and leaving it enables Save again.
TEST_F(ArchiveBrowseTest, EachFolderIsMeasuredAndAFullOneRefusesSave) {
  auto dialog = Open(dir_.File("room/a.ksv98"));
  QPushButton* save = dialog->saveButton();
  EXPECT_TRUE(save->isEnabled());

  QToolButton* up = dialog->browser()->upButton();
  up->click();
  EXPECT_EQ(Label(dialog.get(), 2360), dir_.path());
  EXPECT_EQ(Label(dialog.get(), 2361), dir_.File("a.ksv98"));
  EXPECT_EQ(dialog->light()->color(), SpaceLight::Green);

  EnterRow(*dialog, QStringLiteral("full"));
  EXPECT_EQ(Label(dialog.get(), 2360), dir_.File("full"));
  EXPECT_EQ(Label(dialog.get(), 2169), "0 KB free");
  EXPECT_EQ(dialog->light()->color(), SpaceLight::Red);
  EXPECT_FALSE(save->isEnabled());
  QTest::keyClick(dialog->browser()->nameField(), Qt::Key_Return);
  dialog->accept();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->chosenPath().isEmpty());

  // "Look in" lists the folder and its parents; its parent has room again.
  QComboBox* lookIn = dialog->browser()->lookIn();
  const int parent = lookIn->findData(Q(dir_.path()));
  ASSERT_EQ(parent, 1);
  lookIn->setFocus();
  QTest::keyClick(lookIn, Qt::Key_Down);
  EXPECT_EQ(Label(dialog.get(), 2169), std::to_string(1 << 10) + " KB free");
  EXPECT_TRUE(save->isEnabled());

  const std::vector<std::string> expected = {dir_.File("room"), dir_.path(), dir_.File("full"), dir_.path()};
  EXPECT_EQ(measured_, expected);

  save->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->chosenPath().toStdString(), dir_.File("a.ksv98"));
}

// The name field as a save dialog's user expects it: names and paths relative to the browsed folder,
// absolute paths and "~", each chosen with Enter or Save; a file in another folder enters (and measures)
// that folder first. A folder followed by Enter is entered, even where Save is refused.
TEST_F(ArchiveBrowseTest, TypedNamesPathsAndFolders) {
  const struct {
    const char* start;  // the archive the dialog opens with
    std::string typed;
    bool enter;          // Enter in the field instead of clicking Save
    std::string chosen;  // empty: the dialog stays open
    std::string folder;  // the folder shown afterwards
    const char* field;   // the name field afterwards while the dialog stays open
  } cases[] = {
      {"room/a.ksv98", "picked", false, dir_.File("room/picked"), dir_.File("room"), ""},
      {"room/a.ksv98", "picked.ksv98", true, dir_.File("room/picked.ksv98"), dir_.File("room"), ""},
      {"room/a.ksv98", "inner/x", true, dir_.File("room/inner/x"), dir_.File("room/inner"), ""},
      {"room/a.ksv98", "../y", false, dir_.File("y"), dir_.path(), ""},
      {"room/a.ksv98", dir_.File("room/inner/z"), true, dir_.File("room/inner/z"), dir_.File("room/inner"), ""},
      {"room/a.ksv98", "inner", true, "", dir_.File("room/inner"), ""},
      {"room/a.ksv98", "inner/", false, "", dir_.File("room/inner"), ""},
      {"full/a.ksv98", "../room", true, "", dir_.File("room"), ""},
      {"room/a.ksv98", "../full/a", true, "", dir_.File("full"), "a"},
      {"full/a.ksv98", "b", true, "", dir_.File("full"), "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto dialog = Open(dir_.File(c.start));
    Type(*dialog, Q(c.typed));
    if (c.enter) {
      QTest::keyClick(dialog->browser()->nameField(), Qt::Key_Return);
    } else {
      dialog->saveButton()->click();
    }
    EXPECT_EQ(dialog->chosenPath().toStdString(), c.chosen);
    EXPECT_EQ(dialog->isVisible(), c.chosen.empty());
    EXPECT_EQ(Label(dialog.get(), 2360), c.folder);
    EXPECT_EQ(measured_.back(), c.folder);
    if (c.chosen.empty()) {
      EXPECT_EQ(dialog->browser()->nameField()->text(), QString::fromLatin1(c.field));
    }
  }

  // The home folder by "~".
  auto dialog = Open(dir_.File("room/a.ksv98"));
  Type(*dialog, QStringLiteral("~/"));
  QTest::keyClick(dialog->browser()->nameField(), Qt::Key_Return);
  EXPECT_EQ(Q(Label(dialog.get(), 2360)), QDir::homePath());
}

// A file in the list chosen by double-click or Enter; a folder part that does not exist is reported
// and the dialog stays.
TEST_F(ArchiveBrowseTest, FilesChosenFromTheListAndMissingFoldersReported) {
  auto dialog = Open(dir_.File("room/a.ksv98"));
  QTreeView* view = dialog->browser()->view();
  const QModelIndex old = view->model()->index(Rows(*dialog).indexOf(QStringLiteral("old.ksv98")), 0);
  // A double click as the window system sends it: press and release, then the double click.
  const QPoint at = view->visualRect(old).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->chosenPath().toStdString(), dir_.File("room/old.ksv98"));

  dialog = Open(dir_.File("room/a.ksv98"));
  EnterRow(*dialog, QStringLiteral("old.ksv98"));
  EXPECT_EQ(dialog->chosenPath().toStdString(), dir_.File("room/old.ksv98"));

  dialog = Open(dir_.File("room/a.ksv98"));
  Type(*dialog, QStringLiteral("nowhere/a.ksv98"));
  bool warned = false;
  WhenModal(QStringLiteral("missingFolderBox"), [&](QWidget* box) {
    warned = true;
    QTest::keyClick(box, Qt::Key_Return);
  });
  dialog->saveButton()->click();
  EXPECT_TRUE(warned);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Label(dialog.get(), 2360), dir_.File("room"));
}

// AskArchiveName over the real free space: the typed name's full path on Save, empty on Cancel.
TEST_F(ArchiveBrowseTest, AskArchiveNameReturnsTheChoiceOrNothing) {
  WhenModal(QStringLiteral("dlg250"), [](QWidget* browse) {
    auto* name = Find<QLineEdit>(browse, QStringLiteral("fileNameEdit"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("picked.ksv98"));
    Click(browse, ControlName(2999));
  });
  EXPECT_EQ(AskArchiveName(nullptr, Q(dir_.File("room/old.ksv98"))).toStdString(), dir_.File("room/picked.ksv98"));

  WhenModal(QStringLiteral("dlg250"), [](QWidget* browse) { Click(browse, ControlName(2998)); });
  EXPECT_TRUE(AskArchiveName(nullptr, Q(dir_.File("room/old.ksv98"))).isEmpty());
}

// Every control has a name of its own for assistive technology: a label's buddy, an accessible name or
// its own text; the fields' labels carry Alt letters.
TEST_F(ArchiveBrowseTest, EveryControlHasAName) {
  auto dialog = Open(dir_.File("room/a.ksv98"));
  QList<QWidget*> buddies;
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (label->buddy()) {
      buddies << label->buddy();
      EXPECT_TRUE(label->text().contains(u'&')) << label->text().toStdString();
    }
  }
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w);
    if (!control || !w->isVisibleTo(dialog.get())) continue;
    // The parts of a composite control (a combo box's list, a view's header) go with it.
    if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractItemView*>(w->parentWidget())) continue;
    const auto* button = qobject_cast<QAbstractButton*>(w);
    const bool named = buddies.contains(w) || !w->accessibleName().isEmpty() || (button && !button->text().isEmpty());
    EXPECT_TRUE(named) << w->metaObject()->className() << " " << w->objectName().toStdString();
  }
  EXPECT_EQ(buddies.size(), 3);
}

}  // namespace
}  // namespace tessaro::ui
