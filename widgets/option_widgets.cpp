/*
 * Binds Qt controls to settings fields through raw pointers, so each field must outlive its
 * option. A constructor builds its controls under the parent, connects the change signals and then
 * calls Load(), which fills the control without announcing a change. After a user's edit the field
 * is stored first, where the option is immediate, and changed() follows, so a listener already
 * reads the new value.
 */
#include "widgets/option_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

namespace tessaro::ui {
namespace {

constexpr int kMinPasses = 1;
constexpr int kMaxPasses = 10;
// A stored path is read back into 260 bytes with its terminating zero.
constexpr int kMaxPathChars = 259;

}  // namespace

ChoiceOption::ChoiceOption(QWidget* parent, int id, const QString& label, const QStringList& choices,
                           uint32_t* field, uint32_t builtIn, bool immediate)
    : BoundOption(parent), field_(field), builtIn_(builtIn) {
  box_ = Numbered(new QComboBox(parent), id);
  box_->addItems(choices);
  label_ = NewLabelFor(label, box_);
  // The activated signal comes only from the user's choice, not from setCurrentIndex(), so Load()
  // and ShowDefault() neither store nor emit changed().
  connect(box_, &QComboBox::activated, this, [this, immediate] {
    if (immediate) Store();
    emit changed();
  });
  Load();
}

void ChoiceOption::Load() { box_->setCurrentIndex(static_cast<int>(*field_)); }
// With nothing selected the index is -1, which is stored as 0, the first choice, rather than
// wrapping to a huge unsigned number.
void ChoiceOption::Store() { *field_ = static_cast<uint32_t>(std::max(box_->currentIndex(), 0)); }
void ChoiceOption::ShowDefault() { box_->setCurrentIndex(static_cast<int>(builtIn_)); }

QMenu* ChoiceOption::AddMenu(QMenu* menu, const QString& title, std::initializer_list<MenuChoice> choices) {
  QMenu* sub = AddChoiceMenu(menu, title, box_, choices);
  // The enabled state is copied once, when the menu is built; a later change of the box does not
  // reach this submenu.
  sub->setEnabled(box_->isEnabled());
  return sub;
}

CheckOption::CheckOption(QWidget* parent, int id, const QString& text, uint32_t* field, uint32_t builtIn,
                         bool immediate, uint32_t mask)
    : BoundOption(parent), field_(field), builtIn_(builtIn), mask_(mask) {
  box_ = Numbered(new QCheckBox(text, parent), id);
  // Clicks, Alt letters and menu entries all toggle; a Load does not count as the user's change.
  connect(box_, &QCheckBox::toggled, this, [this, immediate] {
    if (!box_->signalsBlocked() && immediate) Store();
    emit changed();
  });
  Load();
}

void CheckOption::Load() {
  // The toggled signal also fires for setChecked() from code, so it is blocked here; otherwise
  // loading would emit changed().
  const QSignalBlocker quiet(box_);
  box_->setChecked(IsOn(*field_));
}
void CheckOption::Store() {
  // Without a mask the whole field becomes 0 or 1. With one, only its bits change: field 6 and
  // mask 2 give 4 when unchecked, and 6 again when checked.
  if (mask_ == 0) {
    *field_ = box_->isChecked() ? 1 : 0;
  } else {
    *field_ = box_->isChecked() ? (*field_ | mask_) : (*field_ & ~mask_);
  }
}
void CheckOption::ShowDefault() { box_->setChecked(IsOn(builtIn_)); }

QAction* CheckOption::AddEntry(QMenu* menu, const QString& text, int command) {
  QAction* entry = AddCheckEntry(menu, text, box_);
  if (command != 0) entry->setObjectName(CommandName(command));
  return entry;
}

WipePassesOption::WipePassesOption(QWidget* parent, int passesId, int zerosId, Fields fields, bool immediate,
                                   const WipePassesTexts& texts)
    : BoundOption(parent), fields_(fields) {
  passes_ = Numbered(new QSpinBox(parent), passesId);
  passes_->setRange(kMinPasses, kMaxPasses);
  label_ = NewLabelFor(texts.passes, passes_);
  // Only the zeros box takes part in immediate storing; an edit of the passes just emits
  // changed(), and the field waits for Store().
  zeros_ = new CheckOption(parent, zerosId, texts.zeros, fields.zeros, fields.builtInZeros, immediate);
  // Relays the inner option's signal, so that a listener needs to connect to this row only.
  connect(zeros_, &BoundOption::changed, this, &BoundOption::changed);
  connect(passes_, &QSpinBox::valueChanged, this, &BoundOption::changed);
  Load();
}

void WipePassesOption::SetEnabled(bool on) {
  label_->setEnabled(on);
  passes_->setEnabled(on);
  zeros_->box()->setEnabled(on);
}

void WipePassesOption::Load() {
  const QSignalBlocker quiet(passes_);
  // The spin box clamps to its range: a field of 0 shows as 1 and one of 25 as 10. The field
  // itself keeps its number until Store() writes the shown one back.
  passes_->setValue(static_cast<int>(*fields_.passes));
  zeros_->Load();
}

void WipePassesOption::Store() {
  *fields_.passes = static_cast<uint32_t>(passes_->value());
  zeros_->Store();
}

void WipePassesOption::ShowDefault() {
  passes_->setValue(static_cast<int>(fields_.builtInPasses));
  zeros_->ShowDefault();
}

PathOption::PathOption(QWidget* parent, int fieldId, int browseId, const QString& label, std::string* field,
                       std::string builtIn, Browser browse, bool immediate)
    : BoundOption(parent), field_(field), builtIn_(std::move(builtIn)) {
  edit_ = Numbered(new QLineEdit(parent), fieldId);
  edit_->setMaxLength(kMaxPathChars);
  label_ = NewLabelFor(label, edit_);
  // The textEdited signal is for typing only; setText() does not raise it, which keeps Load() and
  // ShowDefault() silent.
  connect(edit_, &QLineEdit::textEdited, this, [this, immediate] {
    if (immediate) Store();
    emit changed();
  });
  Load();
  // Without a browser no button is made and browse_ stays null.
  if (!browse) return;
  browse_ = NewButton(QStringLiteral("Bro&wse"), parent, browseId);
  connect(browse_, &QPushButton::clicked, this, [this, parent, browse = std::move(browse), immediate] {
    const QString chosen = browse(parent, edit_->text());
    if (chosen.isEmpty()) return;
    // As setText() raises no textEdited, the store and the signal are repeated here by hand.
    edit_->setText(chosen);
    if (immediate) Store();
    emit changed();
  });
}

void PathOption::Load() { edit_->setText(QString::fromStdString(*field_)); }
void PathOption::Store() { *field_ = edit_->text().toStdString(); }
void PathOption::ShowDefault() { edit_->setText(QString::fromStdString(builtIn_)); }

}  // namespace tessaro::ui
