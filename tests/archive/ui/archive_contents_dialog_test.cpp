// "Contents of selected archive files" driven as a user drives it: the listed figures against
// tessaro-cli's, the button, the sort by header clicks and menus, the view styles.

#include "archive/ui/archive_contents_dialog.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sstream>

#include "platform/errors.h"
#include "selection/file_list.h"
#include "selection/ui/item_view_stack.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/control_names.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

using Model = ArchiveContentsModel;
using Rows = std::vector<std::vector<std::string>>;

// Runs `list -q` over the archives in the order given and splits each output line at its tabs, so
// the result can be compared directly with Shown(). A nonzero exit records a failure but does not
// stop the test, and the rows printed until then are still returned. std::getline yields no field
// after a final tab, so an empty last column would be missing from its row.
Rows CliListing(const std::vector<std::string>& archives) {
  std::vector<std::string> args{"list", "-q"};
  args.insert(args.end(), archives.begin(), archives.end());
  const test::CliRun run = test::RunCli(args);
  EXPECT_EQ(run.status, 0) << run.err;
  Rows rows;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

// Reads each cell's display text through the model's indexes, as a view does. Equality with
// CliListing() therefore demands the same rows, the same row and column order and the same
// formatting.
Rows Shown(const Model& model) {
  Rows rows;
  for (int r = 0; r < model.rowCount(); ++r) {
    std::vector<std::string> texts;
    for (int c = 0; c < Model::kColumnCount; ++c) texts.push_back(model.index(r, c).data().toString().toStdString());
    rows.push_back(texts);
  }
  return rows;
}

// Looks the action up by object name, so a changed menu text does not break the lookup. The result
// is null when the menu has no such action; the menu test asserts on that before it reads the
// texts.
QAction* Command(QMenu* menu, int command) { return menu->findChild<QAction*>(CommandName(command)); }

class ArchiveContentsDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  // Encrypts `inputs` into `archive` with tessaro-cli; returns the archive's path.
  std::string Encrypt(const std::string& archive, const std::vector<std::string>& inputs,
                      const std::vector<std::string>& options) {
    // The options go before the inputs. The key is the same for each archive, and CliListing()
    // passes none, since listing is expected to work without it.
    std::vector<std::string> args{"encrypt", "-q", "--archive", dir_.File(archive), "--key", "contents"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), inputs.begin(), inputs.end());
    const test::CliRun run = test::RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return dir_.File(archive);
  }

  // Two archives that both hold a.txt from the same folder, with different methods.
  std::vector<std::string> TwoArchives() {
    // one.ksv98 gets three entries and two.ksv98 one, so a complete list has four rows: 0 to 2
    // from archive 0 and row 3 from archive 1. The empty file adds an entry without content.
    const std::string a = dir_.Write("src/a.txt", test::TextBytes(30000));
    const std::string b = dir_.Write("src/sub/b.bin", test::RandomBytes(20000, 1));
    const std::string e = dir_.Write("src/sub/empty", "");
    return {Encrypt("one.ksv98", {a, b, e}, {"--algorithm", "blowfish", "--mode", "cbc"}),
            Encrypt("two.ksv98", {a}, {"--algorithm", "des", "--mode", "ecb", "--compression", "none"})};
  }

  // Shows the dialog without a modal loop and waits until its list is complete.
  std::unique_ptr<ArchiveContentsDialog> Filled(const std::vector<std::string>& archives, bool* listed = nullptr) {
    auto dialog = std::make_unique<ArchiveContentsDialog>(nullptr, archives);
    // The spy is attached before show(), so that a listing which ends very early is still counted.
    QSignalSpy filled(dialog.get(), &ArchiveContentsDialog::filled);
    dialog->show();
    EXPECT_TRUE(test::WaitUntil([&] { return filled.count() == 1; }));
    // `listed` keeps the caller's value if the signal never came. A caller should preset it to the
    // opposite of what it expects.
    if (listed && !filled.isEmpty()) *listed = filled[0][0].toBool();
    return dialog;
  }

  test::TempDir dir_;
};

TEST_F(ArchiveContentsDialogTest, ListsEveryEntryOfEveryArchiveAsTheCommandLineDoes) {
  const std::vector<std::string> archives = TwoArchives();
  // This counter is global and outlives a dialog. Clearing it first means that the 4 checked below
  // comes from this listing.
  SelectedFileCount = 0;
  // Filled() is not used here because it returns only after the list is complete, too late to look
  // at the button in between.
  auto dialog = std::make_unique<ArchiveContentsDialog>(nullptr, archives);
  QSignalSpy filled(dialog.get(), &ArchiveContentsDialog::filled);
  dialog->show();
  // The button reads "Cancel" while the list fills, "OK" once it is complete.
  ASSERT_TRUE(test::WaitUntil([&] { return dialog->button()->text() == QLatin1String("Cancel") || filled.count(); }));
  ASSERT_TRUE(test::WaitUntil([&] { return filled.count() == 1; }));
  EXPECT_TRUE(filled[0][0].toBool());
  EXPECT_EQ(dialog->button()->text(), QStringLiteral("OK"));

  const Rows expected = CliListing(archives);
  // An assertion that ends the test, because the lines below index rows up to 3.
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(Shown(*dialog->model()), expected);
  // Both rows of a.txt, each with its own archive.
  EXPECT_EQ(dialog->model()->RowAt(0).archive, 0);
  EXPECT_EQ(dialog->model()->RowAt(2).archive, 0);
  EXPECT_EQ(dialog->model()->RowAt(3).archive, 1);
  EXPECT_EQ(expected[0][0], expected[3][0]);

  // Field 2 is the original size; the status text must show the sum over both archives, with a.txt
  // counted twice.
  uint64_t bytes = 0;
  for (const auto& row : expected) bytes += std::stoull(row[2]);
  EXPECT_EQ(dialog->findChild<QLabel*>(ControlName(2188))->text(), QStringLiteral("4 file(s) "));
  EXPECT_EQ(dialog->findChild<QLabel*>(ControlName(2189))->text(), BytesStatusText(bytes));
  EXPECT_EQ(SelectedFileCount.load(), 4u);
  auto* bar = dialog->findChild<QProgressBar*>(ControlName(2190));
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(dialog->list()->SelectedRows(), std::vector<int>{0});

  QTest::mouseClick(dialog->button(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
}

// The unknown file stands between two valid archives, and still not even the rows of the first may
// appear. The dialog must report the end through `filled` with false, return its button to "OK"
// and leave no error code behind.
TEST_F(ArchiveContentsDialogTest, AFileOfNoKnownKindEndsTheListingBeforeAnyRow) {
  const std::vector<std::string> archives = TwoArchives();
  const std::string plain = dir_.Write("plain.txt", "not an archive at all, just some text\n");
  bool listed = true;
  auto dialog = Filled({archives[0], plain, archives[1]}, &listed);
  EXPECT_FALSE(listed);
  EXPECT_EQ(dialog->model()->rowCount(), 0);
  EXPECT_EQ(dialog->button()->text(), QStringLiteral("OK"));
  EXPECT_EQ(LastErrorCode, 0u);
}

TEST_F(ArchiveContentsDialogTest, HeaderClicksAndTheSortMenuSortAndMarkTheSameState) {
  auto dialog = Filled(TwoArchives());
  QHeaderView* header = dialog->list()->details()->header();
  // Clicks the middle of the section, away from the edges where a press would start a resize. The
  // position is relative to the viewport, so a scrolled header is hit correctly too.
  auto clickHeader = [&](int column) {
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
  };
  // Returns the column as numbers, the CRC read as hexadecimal and the rest as decimal. It suits
  // numeric columns only, since toULongLong gives 0 for other text.
  auto column = [&](int c) {
    std::vector<uint64_t> values;
    for (int r = 0; r < dialog->model()->rowCount(); ++r) {
      values.push_back(dialog->model()->index(r, c).data().toString().toULongLong(nullptr, c == Model::kCrc ? 16 : 10));
    }
    return values;
  };
  // The column is compared with a sorted copy of itself, so rows with equal values may stand in
  // either order.
  auto sorted = [](std::vector<uint64_t> v, bool descending) {
    std::sort(v.begin(), v.end());
    if (descending) std::reverse(v.begin(), v.end());
    return v;
  };
  // Builds a new menu for each question, so the marks seen are those for the sort state at that
  // moment.
  auto checked = [&](int command) {
    std::unique_ptr<QMenu> menu(dialog->BuildListMenu());
    return Command(menu.get(), command)->isChecked();
  };

  // At start "by Name" and "Ascending" are marked.
  EXPECT_TRUE(checked(110));
  EXPECT_TRUE(checked(118));

  clickHeader(Model::kCrc);
  EXPECT_EQ(column(Model::kCrc), sorted(column(Model::kCrc), false));
  EXPECT_TRUE(checked(115));
  EXPECT_TRUE(checked(118));
  clickHeader(Model::kCrc);  // the same column again reverses
  EXPECT_EQ(column(Model::kCrc), sorted(column(Model::kCrc), true));
  EXPECT_TRUE(checked(119));

  // The cases build on each other and on the two header clicks. From CRC descending, 114 gives
  // ArcSize descending, 111 gives OrgSize descending, and 118 turns OrgSize to ascending without
  // changing the column.
  struct Case {
    int command;
    int column;
  } cases[] = {{114, Model::kArcSize}, {111, Model::kOrgSize}, {118, Model::kOrgSize}};
  for (const Case& c : cases) {
    std::unique_ptr<QMenu> menu(dialog->BuildListMenu());
    Command(menu.get(), c.command)->trigger();
    EXPECT_EQ(dialog->sortState().column, c.column) << c.command;
    // "by ..." keeps the direction (descending from the header clicks); "Ascending" sets it.
    EXPECT_EQ(column(c.column), sorted(column(c.column), c.command != 118)) << c.command;
    EXPECT_TRUE(checked(c.command)) << c.command;
  }
  // Sorting from the menu must also move the arrow in the header, although no header was clicked.
  EXPECT_EQ(header->sortIndicatorSection(), Model::kOrgSize);
}

TEST_F(ArchiveContentsDialogTest, MenusOfferTheViewStylesTheSortKeysAndTheButton) {
  auto dialog = Filled(TwoArchives());
  std::unique_ptr<QMenu> menu(dialog->BuildListMenu());
  QStringList texts;
  // The numbers stand in the order of the expected texts below, 114 before 111. Each action is
  // looked up by its number, so this checks texts and presence, not positions in the menu.
  for (int command : {105, 106, 107, 108, 110, 112, 114, 111, 115, 116, 117, 118, 119}) {
    QAction* a = Command(menu.get(), command);
    ASSERT_NE(a, nullptr) << command;
    texts << a->text();
  }
  EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
            "Large Icons|Small Icons|Details    |List|by Name|by Date|by ASize|by OSize|by CRC|by Encryption|"
            "by Compression|Ascending|Descending");
  EXPECT_TRUE(Command(menu.get(), kViewDetails)->isChecked());
  Command(menu.get(), kViewLargeIcons)->trigger();
  EXPECT_EQ(dialog->list()->viewStyle(), kViewLargeIcons);
  // The view for the new style must show the same four rows, without a new listing.
  EXPECT_EQ(dialog->list()->current()->model()->rowCount(), 4);

  std::unique_ptr<QMenu> own(dialog->BuildContextMenu());
  QStringList entries;
  // Here the actions are taken in menu order, so the order of the entries is checked as well.
  for (QAction* a : own->actions()) {
    if (!a->isSeparator()) entries << a->text();
  }
  EXPECT_EQ(entries.join(QLatin1Char('|')).toStdString(), "OK|About");

  // Joining the names makes a failure print which controls lack one.
  EXPECT_EQ(test::UnnamedControls(dialog.get()).join(QStringLiteral(", ")).toStdString(), "");
}

TEST_F(ArchiveContentsDialogTest, ShowArchiveContentsReturnsWhenTheUserPressesOk) {
  const std::vector<std::string> archives = TwoArchives();
  bool pressed = false;
  // The handler must be registered before ShowArchiveContents(), which does not return until the
  // dialog is closed.
  test::WhenModal(DialogName(kContentsDialogId), [&](QWidget* window) {
    auto* dialog = static_cast<ArchiveContentsDialog*>(window);
    // Waits for the text and all four rows together, so the click lands on "OK" of a complete list
    // and not on "Cancel" while it fills.
    ASSERT_TRUE(test::WaitUntil([&] { return dialog->button()->text() == QLatin1String("OK") && dialog->model()->rowCount() == 4; }));
    test::Click(dialog, ControlName(kOkButton));
    pressed = true;
  });
  ShowArchiveContents(nullptr, archives);
  EXPECT_TRUE(pressed);
}

}  // namespace
}  // namespace tessaro::ui
