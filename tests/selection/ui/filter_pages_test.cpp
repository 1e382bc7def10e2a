/*
 * Checks how the filter pages move values between their controls and a FilterSet. Clicking a radio
 * button changes the working set at once, StoreControls reads the typed fields into it, and
 * Refresh goes the other way, from the set to the controls. A typed field that cannot be used
 * takes its value from the second set, the filter in effect. The last test runs the same pages
 * inside the add-items dialog, where the process-wide filter sets take the place of the fixture's
 * own.
 */
#include "selection/ui/filter_pages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "selection/file_list.h"
#include "selection/filter_file.h"
#include "selection/ui/add_items_dialog.h"
#include "selection/ui/file_list_panel.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/temp_dir.h"

namespace tessaro::ui {
namespace {

class FilterPagesTest : public testing::Test {
 protected:
  // With a null first argument AllocateFilterMember fills in the built-in values. Both sets start
  // out equal, so a page begins with the state it would have before any edit.
  void SetUp() override {
    test::EnsureApplication();
    AllocateFilterMember(nullptr, current_);
    working_ = current_;
  }

  // The page keeps working on the fixture's two sets after it is made: the tests change working_
  // directly and then expect Refresh to show it. The sets outlive the pages, which are locals of
  // the tests.
  std::unique_ptr<FilterPage> Page(int index) {
    auto page = MakeFilterPage(index, working_, current_);
    page->show();
    return page;
  }

  template <class T>
  static T* Control(FilterPage& page, int id) {
    T* control = page.findChild<T*>(QStringLiteral("ctl%1").arg(id));
    // EXPECT is used because ASSERT cannot return from a function that has a result. The id is
    // added to the message, since the failing line is the same for all controls.
    EXPECT_NE(control, nullptr) << id;
    return control;
  }

  // Replaces the whole text instead of adding to it. With an empty `text` no key is sent after the
  // deletion, which is how a test leaves a field blank.
  static void Type(QWidget* field, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (!edit) edit = field->findChild<QLineEdit*>();  // the edit inside an up-down control
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
  }

  // The filter in effect, the source for fields that cannot be used; the pages edit working_
  // below.
  FilterSet current_;
  FilterSet working_;
};

TEST_F(FilterPagesTest, NamePageControlsRoundTrip) {
  auto page = Page(0);
  EXPECT_FALSE(Control<QLineEdit>(*page, 2541)->isEnabled());  // "All files" disables the details
  Control<QRadioButton>(*page, 2540)->click();
  // Checked before StoreControls: the radio button writes to the set by itself, without waiting
  // for the page to be stored.
  EXPECT_EQ(working_.name.fAll, 0u);
  Type(Control<QLineEdit>(*page, 2541), QStringLiteral("report ?.DOC"));
  Control<QCheckBox>(*page, 2542)->click();
  Control<QCheckBox>(*page, 2543)->click();
  page->StoreControls();
  EXPECT_EQ(working_.name, (NameFilter{0, "report ?.DOC", 1, 1}));

  // Here the set is changed behind the page's back. With fAll at 1 the details are disabled, yet
  // they still show the stored values, so box 2543 is both checked and disabled.
  working_.name = NameFilter{1, "*.c", 0, 1};
  page->Refresh();
  EXPECT_TRUE(Control<QRadioButton>(*page, 2539)->isChecked());
  EXPECT_EQ(Control<QLineEdit>(*page, 2541)->text(), QStringLiteral("*.c"));
  EXPECT_FALSE(Control<QCheckBox>(*page, 2542)->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(*page, 2543)->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(*page, 2543)->isEnabled());
}

// One date field gets a valid date and the other an impossible one, and one number field is filled
// while the other is blank, so taking over and falling back are seen side by side.
TEST_F(FilterPagesTest, DatePageControlsRoundTripAndBadFieldsTakeTheFilterInEffect) {
  auto page = Page(1);
  Control<QRadioButton>(*page, 2545)->click();
  EXPECT_EQ(working_.date.fAll, 0u);
  EXPECT_EQ(working_.date.nType, kFilterRange);
  Type(Control<QLineEdit>(*page, 2546), QStringLiteral("12/31/97"));    // LC_ALL=C: month first
  Type(Control<QLineEdit>(*page, 2547), QStringLiteral("13/01/2026"));  // no month 13
  Type(Control<QSpinBox>(*page, 2549), QStringLiteral("7"));
  Type(Control<QSpinBox>(*page, 2552), QString());  // left empty
  page->StoreControls();
  EXPECT_EQ(working_.date.stFrom.wYear, 1997);
  EXPECT_EQ(working_.date.stFrom.wMonth, 12);
  EXPECT_EQ(working_.date.stFrom.wDay, 31);
  // The bad date is replaced as a whole: year, month and day all come from the filter in effect,
  // not just the month that was wrong.
  EXPECT_EQ(working_.date.stTo.wYear, current_.date.stTo.wYear);
  EXPECT_EQ(working_.date.stTo.wMonth, current_.date.stTo.wMonth);
  EXPECT_EQ(working_.date.stTo.wDay, current_.date.stTo.wDay);
  EXPECT_EQ(working_.date.nMonth, 7u);
  EXPECT_EQ(working_.date.nDay, current_.date.nDay);

  // Choosing another kind of date filter changes nType alone. The 7 typed for the months is still
  // there when the page is refreshed with the days selected.
  Control<QRadioButton>(*page, 2548)->click();
  EXPECT_EQ(working_.date.nType, kFilterMonths);
  Control<QRadioButton>(*page, 2551)->click();
  EXPECT_EQ(working_.date.nType, kFilterDays);
  page->Refresh();
  // The text is made anew from the stored date, so the two-digit year that was typed comes back
  // with four digits.
  EXPECT_EQ(Control<QLineEdit>(*page, 2546)->text(), QStringLiteral("12/31/1997"));
  EXPECT_EQ(Control<QSpinBox>(*page, 2549)->value(), 7);
  EXPECT_TRUE(Control<QRadioButton>(*page, 2551)->isChecked());
}

TEST_F(FilterPagesTest, SizeAndAttributePagesRoundTrip) {
  auto size = Page(2);
  Control<QRadioButton>(*size, 2555)->click();
  Type(Control<QLineEdit>(*size, 2556), QStringLiteral("5"));
  Type(Control<QLineEdit>(*size, 2557), QStringLiteral("0"));  // 0 takes the filter in effect
  Type(Control<QSpinBox>(*size, 2559), QStringLiteral("12"));
  Type(Control<QSpinBox>(*size, 2562), QStringLiteral("900"));
  size->StoreControls();
  // In order: not all files, a range, the lower bound 5 as typed, the upper bound from the filter
  // in effect because 0 was typed, then 12 and 900. The last two are stored although the range is
  // the kind selected.
  EXPECT_EQ(working_.size, (SizeFilter{0, kFilterRange, 5, current_.size.dwMax, 12, 900}));
  Control<QRadioButton>(*size, 2558)->click();
  EXPECT_EQ(working_.size.nType, kFilterAtLeast);
  Control<QRadioButton>(*size, 2561)->click();
  EXPECT_EQ(working_.size.nType, kFilterAtMost);

  auto attrib = Page(3);
  Control<QRadioButton>(*attrib, 2580)->click();
  // These five boxes start out checked, so one click on each clears its bit and leaves 0. Box 2586
  // is not among them, as it sets the third member of AttribFilter and no bit of dwAttrib.
  for (int id : {2583, 2584, 2582, 2581, 2585}) Control<QCheckBox>(*attrib, id)->click();  // all off
  EXPECT_EQ(working_.attrib.dwAttrib, 0u);
  Control<QCheckBox>(*attrib, 2582)->click();
  Control<QCheckBox>(*attrib, 2583)->click();
  Control<QCheckBox>(*attrib, 2586)->click();
  // Boxes 2582 and 2583 together give 0x3. The clicks reach the set directly; StoreControls is not
  // called on this page.
  EXPECT_EQ(working_.attrib, (AttribFilter{0, 0x3, 1}));
  // 0xA0 is 0x80 + 0x20, the bits of boxes 2581 and 2585. The bits of 0x3 are absent, so 2582 must
  // be clear, and fAll at 1 disables the boxes.
  working_.attrib = AttribFilter{1, 0xA0, 0};
  attrib->Refresh();
  EXPECT_TRUE(Control<QCheckBox>(*attrib, 2581)->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(*attrib, 2585)->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(*attrib, 2582)->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(*attrib, 2581)->isEnabled());
}

TEST_F(FilterPagesTest, DefaultsRestoreTheBuiltInMemberAndSaveWritesItsSection) {
  FilterSet builtIn;
  AllocateFilterMember(nullptr, builtIn);
  // Every group of the set is moved away from its built-in values before page i is asked for its
  // defaults; the switch then looks at the group that page edits.
  for (int i = 0; i < kFilterPageCount; ++i) {
    auto page = Page(i);
    working_.name = NameFilter{0, "x", 1, 1};
    working_.date.fAll = 0;
    working_.date.nDay = 3;
    working_.size = SizeFilter{0, 1, 2, 3, 4, 5};
    working_.attrib = AttribFilter{0, 1, 1};
    // Brings the altered values into the controls first, so that Defaults has to replace what the
    // page shows and not just the set.
    page->Refresh();
    page->Defaults();
    switch (i) {
      case 0: EXPECT_EQ(working_.name, builtIn.name); break;
      case 1:
        EXPECT_EQ(working_.date.fAll, builtIn.date.fAll);
        EXPECT_EQ(working_.date.nDay, builtIn.date.nDay);
        EXPECT_EQ(working_.date.stTo.wDay, builtIn.date.stTo.wDay);  // today
        // The built-in range reaches from the year before up to today.
        EXPECT_EQ(working_.date.stFrom.wYear + 1, working_.date.stTo.wYear);
        break;
      case 2: EXPECT_EQ(working_.size, builtIn.size); break;
      default: EXPECT_EQ(working_.attrib, builtIn.attrib); break;
    }
  }

  auto page = Page(0);
  std::vector<std::string> names;
  // Save hands over one value at a time and goes on while the callback returns true. All values of
  // this page belong to one section.
  EXPECT_TRUE(page->Save([&](const FilterRegistryValue& v) {
    EXPECT_EQ(v.section, "Filter Name");
    names.emplace_back(v.name);
    return true;
  }));
  EXPECT_EQ(names, (std::vector<std::string>{"All", "Name", "Case Sensitive", "Apply On SubFolder"}));
  int writes = 0;
  // The first call returns true (1 < 2) and the second false (2 < 2), so two of the page's four
  // values are never offered and Save reports the failure.
  EXPECT_FALSE(page->Save([&](const FilterRegistryValue&) { return ++writes < 2; }));
  EXPECT_EQ(writes, 2);  // stops at the first failure
}

TEST_F(FilterPagesTest, AFilterFileSavedFromThePagesLoadsBackEqual) {
  test::TempDir dir;
  // The dialog works on the global CurrentFilter and WorkingFilter, not on the fixture's sets.
  // Filling CurrentFilter here keeps values left by other tests out of this one.
  AllocateFilterMember(nullptr, CurrentFilter);
  FileList list;
  FileListPanel panel(list, FileListSetup{});
  AddItemsSettings settings;
  settings.addFolder = dir.path();
  AddItemsDialog dialog(nullptr, list, panel, settings);
  dialog.show();
  FilterPage* page = dialog.page();
  page->findChild<QRadioButton*>(QStringLiteral("ctl2540"))->click();
  Type(page->findChild<QLineEdit*>(QStringLiteral("ctl2541")), QStringLiteral("my files *.txt"));
  auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("ctl2010"));
  // page() gives the page of the tab in front, so after the switch it is asked for again and the
  // earlier pointer is not used any more.
  tabs->setCurrentIndex(2);
  dialog.page()->findChild<QRadioButton*>(QStringLiteral("ctl2558"))->click();
  Type(dialog.page()->findChild<QSpinBox*>(QStringLiteral("ctl2559")), QStringLiteral("42"));

  const std::string file = dir.File("mine.flt");
  test::ModalAnswerQueue answers;
  test::QueueFileDialogAnswer(QString::fromStdString(file));
  test::Click(&dialog, QStringLiteral("ctl2983"));
  // A copy, because the resets below overwrite WorkingFilter.
  const FilterSet saved = WorkingFilter;
  EXPECT_EQ(saved.name.pszName, "my files *.txt");
  EXPECT_EQ(saved.size.dwAtLeast, 42u);

  // Loaded back through "Load" after the pages were reset.
  for (int i = 0; i < kFilterPageCount; ++i) {
    // The button resets just the page in front, so each tab has to be brought up in turn. The loop
    // ends on tab 3, and loading the file must leave that tab in front.
    tabs->setCurrentIndex(i);
    test::Click(&dialog, QStringLiteral("ctl2979"));
  }
  EXPECT_EQ(WorkingFilter.name.fAll, 1u);
  test::QueueFileDialogAnswer(QString::fromStdString(file));
  test::Click(&dialog, QStringLiteral("ctl2976"));
  // Starts from what was loaded and lays the saved values over it. Whatever CopyFilterSet does not
  // copy therefore compares equal, and everything it does copy must have survived the file.
  FilterSet expected = WorkingFilter;
  CopyFilterSet(saved, expected);  // the file holds the dates only
  EXPECT_EQ(WorkingFilter, expected);
  EXPECT_EQ(tabs->currentIndex(), 3);
  ASSERT_EQ(test::AskedModals().size(), 2u);
  EXPECT_EQ(test::AskedModals()[0].caption, QStringLiteral("Save Filter As"));
  EXPECT_EQ(test::AskedModals()[1].caption, QStringLiteral("Load Filter File"));
  EXPECT_EQ(test::AskedModals()[1].file.nameFilters.value(0), QStringLiteral("Filter File (*.flt)"));
}

}  // namespace
}  // namespace tessaro::ui
