/*
 * Lets the user edit a file filter on four pages, one each for name, date, size and attributes. A
 * page edits its own member of working_ and reads current_ for fallback values. Radio buttons and
 * check boxes write to working_ as they are clicked, while text fields and spin boxes are read in
 * StoreControls, which Save calls before it writes the page's section. Refresh goes the other way
 * and fills the controls from working_; Defaults and TakeOverFromCurrent replace the member and
 * then call it. The context menu clicks the same buttons, so it takes the same path.
 */
#include "selection/ui/filter_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>

#include "selection/filter_date_text.h"
#include "widgets/about_box.h"
#include "widgets/dialog_support.h"
#include "widgets/help_window.h"

namespace tessaro::ui {
namespace {

QSpinBox* UpDown(QWidget* parent, int id, int low, int high) {
  auto* spin = Numbered(new QSpinBox(parent), id);
  spin->setRange(low, high);
  // Stepping past one end comes out at the other: with 1 to 100, up from 100 gives 1. The range
  // also clamps values set from code, so a stored 0 shows as 1 there.
  spin->setWrapping(true);
  spin->setAlignment(Qt::AlignRight);
  return spin;
}

QLineEdit* NumberField(QWidget* parent, int id) {
  auto* edit = Numbered(new QLineEdit(parent), id);
  // The upper bound is the largest int, the type QIntValidator works with, and it has ten digits.
  // The field can still be left empty; NumberOr deals with that.
  edit->setValidator(new QIntValidator(0, 2147483647, edit));
  edit->setAlignment(Qt::AlignRight);
  edit->setMaxLength(10);
  return edit;
}

QString Number(uint32_t n) { return QString::number(n); }

// ---- Name (276) ----

class NamePage : public FilterPage {
 public:
  NamePage(FilterSet& working, const FilterSet& current, QWidget* parent)
      : FilterPage(276, 214, working, current, parent) {
    all_ = Numbered(new QRadioButton(QStringLiteral("All files"), this), 2539);
    match_ = Numbered(new QRadioButton(QStringLiteral("All files that match the regular expression:"), this), 2540);
    auto* label = new QLabel(QStringLiteral("Regular Expression:"), this);
    pattern_ = Numbered(new QLineEdit(this), 2541);
    pattern_->setMaxLength(259);
    label->setBuddy(pattern_);
    case_ = Numbered(new QCheckBox(QStringLiteral("Case sensitive"), this), 2542);
    sub_ = Numbered(new QCheckBox(QStringLiteral("Check Sub-Folder too"), this), 2543);
    auto* grid = new QGridLayout(this);
    grid->addWidget(all_, 0, 0, 1, 2);
    grid->addWidget(match_, 1, 0, 1, 2);
    grid->addWidget(label, 2, 0);
    grid->addWidget(pattern_, 2, 1);
    grid->addWidget(case_, 3, 1);
    grid->addWidget(sub_, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    // The handlers use clicked, not toggled: setChecked in Refresh doesn't emit it, so filling the
    // controls never writes back to working_.
    connect(all_, &QRadioButton::clicked, this, [this] { SetAll(1); });
    connect(match_, &QRadioButton::clicked, this, [this] { SetAll(0); });
    connect(case_, &QCheckBox::clicked, this, [this](bool on) { working_.name.fCase = on; });
    connect(sub_, &QCheckBox::clicked, this, [this](bool on) { working_.name.fSubFolder = on; });
    // Runs here and not in FilterPage's constructor, where this override couldn't be reached and
    // the controls don't exist yet. The other pages do the same.
    Refresh();
  }

  void StoreControls() override { working_.name.pszName = pattern_->text().toStdString(); }

  // Typed text that StoreControls hasn't taken yet is overwritten by the stored pattern.
  void Refresh() override {
    const NameFilter& f = working_.name;
    // Qt won't uncheck the checked button of an exclusive group, so a call with false may do
    // nothing; it is the call with true that moves the mark.
    all_->setChecked(f.fAll != 0);
    match_->setChecked(f.fAll == 0);
    pattern_->setText(QString::fromStdString(f.pszName));
    case_->setChecked(f.fCase != 0);
    sub_->setChecked(f.fSubFolder != 0);
    Enable();
    (f.fAll ? all_ : match_)->setFocus();
  }

  void FillMenu(QMenu* menu) override {
    const bool details = working_.name.fAll == 0;
    AddButtonEntry(menu, QStringLiteral("All Files"), all_);
    AddButtonEntry(menu, QStringLiteral("Regular Expression"), match_);
    AddButtonEntry(menu, QStringLiteral("Case Sensitive"), case_, details);
    AddButtonEntry(menu, QStringLiteral("Include Subfolder"), sub_, details);
  }

 protected:
  // Must equal the section name that FilterToRegistryValues gives this page's values, or Save
  // would skip them all and still return true.
  std::string_view section() const override { return "Filter Name"; }
  void TakeMember(const FilterSet& from, bool) override { working_.name = from.name; }

 private:
  void SetAll(uint32_t all) {
    working_.name.fAll = all;
    Enable();
  }
  void Enable() {
    const bool on = working_.name.fAll == 0;
    for (QWidget* w : {static_cast<QWidget*>(pattern_), static_cast<QWidget*>(case_), static_cast<QWidget*>(sub_)}) {
      w->setEnabled(on);
    }
  }

  QRadioButton* all_;
  QRadioButton* match_;
  QLineEdit* pattern_;
  QCheckBox* case_;
  QCheckBox* sub_;
};

// ---- Date (277) ----

class DatePage : public FilterPage {
 public:
  DatePage(FilterSet& working, const FilterSet& current, QWidget* parent)
      : FilterPage(277, 215, working, current, parent) {
    auto* title = new QLabel(QStringLiteral("All files created or modified:"), this);
    all_ = Numbered(new QRadioButton(QStringLiteral("All files"), this), 2539);
    between_ = Numbered(new QRadioButton(QStringLiteral("between:"), this), 2545);
    from_ = Numbered(new QLineEdit(this), 2546);
    to_ = Numbered(new QLineEdit(this), 2547);
    from_->setMaxLength(11);
    to_->setMaxLength(11);
    months_ = Numbered(new QRadioButton(QStringLiteral("during the previous:"), this), 2548);
    monthCount_ = UpDown(this, 2549, 1, 100);
    days_ = Numbered(new QRadioButton(QStringLiteral("during the previous"), this), 2551);
    dayCount_ = UpDown(this, 2552, 1, 1000);
    auto* grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 5);
    grid->addWidget(all_, 1, 0, 1, 5);
    grid->addWidget(between_, 2, 0);
    grid->addWidget(from_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("and"), this), 2, 2);
    grid->addWidget(to_, 2, 3);
    grid->addWidget(months_, 3, 0);
    grid->addWidget(monthCount_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("month(s)"), this), 3, 2, 1, 2);
    grid->addWidget(days_, 4, 0);
    grid->addWidget(dayCount_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("day(s)"), this), 4, 2, 1, 2);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(5, 1);
    // Leaves nType as it is, so the kind picked before stays stored while all files are accepted.
    connect(all_, &QRadioButton::clicked, this, [this] { working_.date.fAll = 1; });
    for (auto [button, type] :
         {std::pair{between_, kFilterRange}, std::pair{months_, kFilterMonths}, std::pair{days_, kFilterDays}}) {
      connect(button, &QRadioButton::clicked, this, [this, type = type] {
        working_.date.fAll = 0;
        working_.date.nType = type;
      });
    }
    Refresh();
  }

  void StoreControls() override {
    DateFilter& f = working_.date;
    // Text that isn't a date falls back to the date in current_, not to the one working_ had
    // before.
    if (!DateFromText(from_->text().toStdString(), &f.stFrom)) CopyDate(current_.date.stFrom, f.stFrom);
    if (!DateFromText(to_->text().toStdString(), &f.stTo)) CopyDate(current_.date.stTo, f.stTo);
    f.nMonth = NumberOr(monthCount_->cleanText(), current_.date.nMonth);
    f.nDay = NumberOr(dayCount_->cleanText(), current_.date.nDay);
  }

  void Refresh() override {
    const DateFilter& f = working_.date;
    all_->setChecked(f.fAll != 0);
    // fAll overrides nType: the three kinds are marked only while it is 0. With fAll 0 and nType
    // kFilterMonths, only months_ gets true. An nType outside the three checks none and leaves the
    // mark where it was.
    between_->setChecked(!f.fAll && f.nType == kFilterRange);
    months_->setChecked(!f.fAll && f.nType == kFilterMonths);
    days_->setChecked(!f.fAll && f.nType == kFilterDays);
    from_->setText(QString::fromStdString(DateToText(f.stFrom)));
    to_->setText(QString::fromStdString(DateToText(f.stTo)));
    // The spin box clamps to its range: a stored 250 shows as 100, and the next StoreControls
    // stores 100.
    monthCount_->setValue(static_cast<int>(f.nMonth));
    dayCount_->setValue(static_cast<int>(f.nDay));
    for (QRadioButton* b : {all_, between_, months_, days_}) {
      if (b->isChecked()) b->setFocus();
    }
  }

  void FillMenu(QMenu* menu) override {
    const bool details = working_.date.fAll == 0;
    AddButtonEntry(menu, QStringLiteral("All Files"), all_);
    AddButtonEntry(menu, QStringLiteral("Date between"), between_, details);
    AddButtonEntry(menu, QStringLiteral("Date in months"), months_, details);
    AddButtonEntry(menu, QStringLiteral("Date in days"), days_, details);
  }

 protected:
  std::string_view section() const override { return "Filter Date"; }
  void TakeMember(const FilterSet& from, bool datesOnly) override {
    if (!datesOnly) {
      working_.date = from.date;
      return;
    }
    // Each stored time keeps its own time of day.
    FilterSet copy = working_;
    // CopyFilterSet works on a whole set, so it is given a copy and only the date is taken back;
    // the name, size and attributes in working_ stay untouched.
    CopyFilterSet(from, copy);
    working_.date = copy.date;
  }

 private:
  // Leaves the remaining fields of the target alone, so its time of day survives.
  static void CopyDate(const SystemTime& from, SystemTime& to) {
    to.wYear = from.wYear;
    to.wMonth = from.wMonth;
    to.wDay = from.wDay;
  }

  QRadioButton* all_;
  QRadioButton* between_;
  QLineEdit* from_;
  QLineEdit* to_;
  QRadioButton* months_;
  QSpinBox* monthCount_;
  QRadioButton* days_;
  QSpinBox* dayCount_;
};

// ---- Size (278) ----

class SizePage : public FilterPage {
 public:
  SizePage(FilterSet& working, const FilterSet& current, QWidget* parent)
      : FilterPage(278, 216, working, current, parent) {
    auto* title = new QLabel(QStringLiteral("All files that have a file size:"), this);
    all_ = Numbered(new QRadioButton(QStringLiteral("All files"), this), 2539);
    between_ = Numbered(new QRadioButton(QStringLiteral("between:"), this), 2555);
    min_ = NumberField(this, 2556);
    max_ = NumberField(this, 2557);
    atLeast_ = Numbered(new QRadioButton(QStringLiteral("of at least:"), this), 2558);
    atLeastCount_ = UpDown(this, 2559, 0, 10000);
    atMost_ = Numbered(new QRadioButton(QStringLiteral("of at most:"), this), 2561);
    atMostCount_ = UpDown(this, 2562, 1, 10000);
    auto* grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 6);
    grid->addWidget(all_, 1, 0, 1, 6);
    grid->addWidget(between_, 2, 0);
    grid->addWidget(min_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("KB and"), this), 2, 2);
    grid->addWidget(max_, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("KB"), this), 2, 4);
    grid->addWidget(atLeast_, 3, 0);
    grid->addWidget(atLeastCount_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kilobyte(s)"), this), 3, 2, 1, 3);
    grid->addWidget(atMost_, 4, 0);
    grid->addWidget(atMostCount_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kilobyte(s)"), this), 4, 2, 1, 3);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(5, 1);
    connect(all_, &QRadioButton::clicked, this, [this] { working_.size.fAll = 1; });
    for (auto [button, type] :
         {std::pair{between_, kFilterRange}, std::pair{atLeast_, kFilterAtLeast}, std::pair{atMost_, kFilterAtMost}}) {
      connect(button, &QRadioButton::clicked, this, [this, type = type] {
        working_.size.fAll = 0;
        working_.size.nType = type;
      });
    }
    Refresh();
  }

  void StoreControls() override {
    SizeFilter& f = working_.size;
    // NumberOr treats 0 as no entry, so an empty or zero field takes the value of current_. With
    // current_.size.dwMin at 5, typing 0 stores 5 and typing 12 stores 12.
    f.dwMin = NumberOr(min_->text(), current_.size.dwMin);
    f.dwMax = NumberOr(max_->text(), current_.size.dwMax);
    f.dwAtLeast = NumberOr(atLeastCount_->cleanText(), current_.size.dwAtLeast);
    f.dwAtMost = NumberOr(atMostCount_->cleanText(), current_.size.dwAtMost);
  }

  void Refresh() override {
    const SizeFilter& f = working_.size;
    all_->setChecked(f.fAll != 0);
    between_->setChecked(!f.fAll && f.nType == kFilterRange);
    atLeast_->setChecked(!f.fAll && f.nType == kFilterAtLeast);
    atMost_->setChecked(!f.fAll && f.nType == kFilterAtMost);
    // These two fields show the stored value in full, since a uint32_t has at most the ten digits
    // NumberField allows. The spin boxes below clamp theirs to 10000.
    min_->setText(Number(f.dwMin));
    max_->setText(Number(f.dwMax));
    atLeastCount_->setValue(static_cast<int>(f.dwAtLeast));
    atMostCount_->setValue(static_cast<int>(f.dwAtMost));
    for (QRadioButton* b : {all_, between_, atLeast_, atMost_}) {
      if (b->isChecked()) b->setFocus();
    }
  }

  void FillMenu(QMenu* menu) override {
    const bool details = working_.size.fAll == 0;
    AddButtonEntry(menu, QStringLiteral("All Files"), all_);
    AddButtonEntry(menu, QStringLiteral("Size between"), between_, details);
    AddButtonEntry(menu, QStringLiteral("Size at least"), atLeast_, details);
    AddButtonEntry(menu, QStringLiteral("Size at most"), atMost_, details);
  }

 protected:
  std::string_view section() const override { return "Filter Size"; }
  void TakeMember(const FilterSet& from, bool) override { working_.size = from.size; }

 private:
  QRadioButton* all_;
  QRadioButton* between_;
  QLineEdit* min_;
  QLineEdit* max_;
  QRadioButton* atLeast_;
  QSpinBox* atLeastCount_;
  QRadioButton* atMost_;
  QSpinBox* atMostCount_;
};

// ---- Attributes (279) ----

class AttribPage : public FilterPage {
 public:
  AttribPage(FilterSet& working, const FilterSet& current, QWidget* parent)
      : FilterPage(279, 217, working, current, parent) {
    all_ = Numbered(new QRadioButton(QStringLiteral("All files"), this), 2539);
    mask_ = Numbered(new QRadioButton(QStringLiteral("All files that match the attribute mask below:"), this), 2580);
    auto* grid = new QGridLayout(this);
    grid->addWidget(all_, 0, 0, 1, 3);
    grid->addWidget(mask_, 1, 0, 1, 3);
    // Ties each check box to its bit in dwAttrib; the values are the Windows file attribute flags.
    // The order here sets both the place in the grid and the order in the context menu.
    const struct {
      int id;
      const char* text;
      uint32_t bit;
    } bits[] = {{2583, "Hidden", 0x2},
                {2584, "System", 0x4},
                {2582, "Read Only", 0x1},
                {2581, "Archive", 0x20},
                {2585, "Normal", 0x80}};
    int i = 0;
    for (const auto& b : bits) {
      auto* box = Numbered(new QCheckBox(QString::fromLatin1(b.text), this), b.id);
      boxes_.push_back({box, b.bit});
      // Fills columns of three from row 2. Hidden, System and Read Only go in column 1; Archive,
      // with i = 3, lands in row 2, column 2, and Normal below it, which leaves row 4 of that
      // column for Exact Match.
      grid->addWidget(box, 2 + i % 3, 1 + i / 3);
      connect(box, &QCheckBox::clicked, this, [this, bit = b.bit](bool on) {
        // Changes one bit and keeps the rest, including bits that have no box. From 0x21, ticking
        // Hidden gives 0x23; clearing Read Only then gives 0x22.
        working_.attrib.dwAttrib = on ? working_.attrib.dwAttrib | bit : working_.attrib.dwAttrib & ~bit;
      });
      ++i;
    }
    exact_ = Numbered(new QCheckBox(QStringLiteral("Exact Match"), this), 2586);
    grid->addWidget(exact_, 4, 2);
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);
    connect(exact_, &QCheckBox::clicked, this, [this](bool on) { working_.attrib.fExact = on; });
    connect(all_, &QRadioButton::clicked, this, [this] { SetAll(1); });
    connect(mask_, &QRadioButton::clicked, this, [this] { SetAll(0); });
    Refresh();
  }

  void StoreControls() override {}

  void Refresh() override {
    const AttribFilter& f = working_.attrib;
    all_->setChecked(f.fAll != 0);
    mask_->setChecked(f.fAll == 0);
    for (const auto& [box, bit] : boxes_) box->setChecked((f.dwAttrib & bit) != 0);
    exact_->setChecked(f.fExact != 0);
    Enable();
    (f.fAll ? all_ : mask_)->setFocus();
  }

  void FillMenu(QMenu* menu) override {
    const bool details = working_.attrib.fAll == 0;
    AddButtonEntry(menu, QStringLiteral("All Files"), all_);
    AddButtonEntry(menu, QStringLiteral("Attribute"), mask_);
    for (const auto& [box, bit] : boxes_) AddButtonEntry(menu, box->text(), box, details);
    AddButtonEntry(menu, QStringLiteral("Exact Match"), exact_, details);
  }

 protected:
  std::string_view section() const override { return "Filter Attribute"; }
  void TakeMember(const FilterSet& from, bool) override { working_.attrib = from.attrib; }

 private:
  // Changes only the flag; dwAttrib and fExact keep their values, so the same mask is there when
  // it is switched on again.
  void SetAll(uint32_t all) {
    working_.attrib.fAll = all;
    Enable();
  }
  void Enable() {
    const bool on = working_.attrib.fAll == 0;
    for (const auto& entry : boxes_) entry.first->setEnabled(on);
    exact_->setEnabled(on);
  }

  QRadioButton* all_;
  QRadioButton* mask_;
  // Each box with its bit, in table order. The vector holds plain pointers; the page owns the
  // boxes as their parent.
  std::vector<std::pair<QCheckBox*, uint32_t>> boxes_;
  QCheckBox* exact_;
};

}  // namespace

FilterPage::FilterPage(int dialogId, int helpTopic, FilterSet& working, const FilterSet& current, QWidget* parent)
    : QWidget(parent), working_(working), current_(current), helpTopic_(helpTopic) {
  setObjectName(QStringLiteral("filterPage%1").arg(dialogId));
}

// Builds a full set of defaults but takes over just this page's member, so the other pages keep
// their edits. Nothing is written out until Save.
void FilterPage::Defaults() {
  FilterSet defaults;
  AllocateFilterMember(nullptr, defaults);
  TakeMember(defaults, false);  // the date range ends now
  Refresh();
}

// Returns false at the first value the writer refuses, or at the first one due if there is no
// writer. Values written before that stay written, and working_ holds the contents of the controls
// either way.
bool FilterPage::Save(const FilterValueWriter& write) {
  StoreControls();
  for (const FilterRegistryValue& value : FilterToRegistryValues(working_)) {
    if (value.section != section()) continue;
    if (!write || !write(value)) return false;
  }
  return true;
}

void FilterPage::TakeOverFromCurrent() {
  // The true asks for dates only, which matters just to the date page; the other three ignore it.
  TakeMember(current_, true);
  Refresh();
}

void FilterPage::contextMenuEvent(QContextMenuEvent* event) {
  // The menu is built anew for each opening, so marks and greyed entries reflect the buttons at
  // that moment.
  QMenu menu(this);
  FillMenu(&menu);
  menu.addSeparator();
  menu.addAction(QStringLiteral("About"), this, [this] { ShowAboutBox(window()); });
  menu.addAction(QStringLiteral("Help"), this, [this] { ShowHelpTopic(window(), helpTopic_); });
  menu.exec(event->globalPos());
}

QAction* FilterPage::AddButtonEntry(QMenu* menu, const QString& text, QAbstractButton* button, bool enabled) {
  // click() emits clicked as the mouse would, so the page's handler runs and working_ is updated.
  // The button is also the context object, so the entry goes dead if the button is deleted.
  QAction* action = menu->addAction(text, button, [button] { button->click(); });
  action->setCheckable(true);
  action->setChecked(button->isChecked());
  action->setEnabled(enabled && button->isEnabled());
  return action;
}

// Reads an unsigned decimal number, ignoring spaces around it. The text 12 gives 12; an empty
// text, 0, -5 and 4294967296, one more than fits, give the fallback.
uint32_t FilterPage::NumberOr(const QString& text, uint32_t fallback) {
  bool ok = false;
  const uint value = text.trimmed().toUInt(&ok);
  return ok && value != 0 ? value : fallback;
}

// Indexes 0, 1 and 2 pick name, date and size; any other value, negative ones included, gives the
// attribute page. If a parent is passed, Qt deletes the page along with it, so the caller must
// release or destroy the returned pointer before the parent goes.
std::unique_ptr<FilterPage> MakeFilterPage(int index, FilterSet& working, const FilterSet& current, QWidget* parent) {
  switch (index) {
    case 0: return std::make_unique<NamePage>(working, current, parent);
    case 1: return std::make_unique<DatePage>(working, current, parent);
    case 2: return std::make_unique<SizePage>(working, current, parent);
    default: return std::make_unique<AttribPage>(working, current, parent);
  }
}

}  // namespace tessaro::ui
