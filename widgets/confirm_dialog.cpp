/*
 * Builds the frame of the confirmation dialogs in the constructor, then lets derived dialogs fill
 * it through the protected Add calls. Texts, details and other controls go into body_ from top to
 * bottom, buttons into buttonRow_ from left to right, both in the order of the calls.
 * AddAnswerButtons sets yes_ and no_, which start as null, so it has to run before
 * AddAnswerEntries passes them on to the menu.
 */
#include "widgets/confirm_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/paths.h"
#include "widgets/dialog_support.h"
#include "widgets/icons.h"

namespace tessaro::ui {

ConfirmDialog::ConfirmDialog(QWidget* owner, int dialogId, const QString& caption) : TessaroDialog(owner) {
  setObjectName(DialogName(dialogId));
  setWindowTitle(caption);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("questionBitmap"));
  picture->setPixmap(QuestionBitmap());
  picture->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  body_ = new QVBoxLayout;
  body_->setSpacing(4);
  buttonRow_ = new QGridLayout;
  buttonRow_->setHorizontalSpacing(DialogUnits(this, 4, 0).width());

  auto* layout = new QGridLayout(this);
  layout->setHorizontalSpacing(DialogUnits(this, 8, 0).width());
  layout->setVerticalSpacing(DialogUnits(this, 0, 8).height());
  layout->addWidget(picture, 0, 0);
  layout->addLayout(body_, 0, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addLayout(buttonRow_);
  row->addStretch();
  // The row spans the picture's column too, so its two stretches centre the buttons under the
  // whole dialog.
  layout->addLayout(row, 1, 0, 1, 2);
  // The dialog follows the size hint of its contents: what is added after construction still
  // enlarges it, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel* ConfirmDialog::AddText(const QString& text) {
  auto* label = new QLabel(text, this);
  label->setWordWrap(true);
  // Wide enough for a usual question on one line; longer ones wrap.
  label->setMinimumWidth(DialogUnits(this, 170, 0).width());
  body_->addWidget(label);
  return label;
}

QLabel* ConfirmDialog::AddDetail(const QString& text) {
  auto* label = new QLabel(text, this);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setContentsMargins(DialogUnits(this, 8, 0).width(), 0, 0, 0);
  body_->addWidget(label);
  return label;
}

void ConfirmDialog::AddWidget(QWidget* widget) { body_->addWidget(widget); }

QComboBox* ConfirmDialog::AddChoice(const QString& label, int entriesTextId, int current) {
  auto* combo = new QComboBox(this);
  combo->setObjectName(QStringLiteral("modeCombo"));
  combo->addItems(TextList(entriesTextId));
  // A `current` outside the list, such as -1 or 5 with three entries, selects the first entry.
  combo->setCurrentIndex(current >= 0 && current < combo->count() ? current : 0);
  QLabel* caption = NewLabelFor(label, combo);
  body_->addSpacing(DialogUnits(this, 0, 4).height());
  auto* row = new QHBoxLayout;
  row->addWidget(caption);
  row->addWidget(combo);
  row->addStretch();
  body_->addLayout(row);
  return combo;
}

QPushButton* ConfirmDialog::AddButton(const QString& text, int id) {
  QPushButton* button = NewButton(text, this, id);
  // Push buttons in a dialog are auto-default, so a focused one would take Enter over from the
  // default button.
  button->setAutoDefault(false);
  SetStandardWidth(button);
  buttonRow_->addWidget(button, 0, buttonCount_++);
  return button;
}

void ConfirmDialog::AddAnswerButtons(const QString& noText) {
  yes_ = AddButton(QStringLiteral("&Yes"));
  no_ = AddButton(noText);
  yes_->setDefault(true);
  // Going through the virtual Answer lets an override store its choice before the dialog ends.
  connect(yes_, &QPushButton::clicked, this, [this] { Answer(1); });
  connect(no_, &QPushButton::clicked, this, [this] { Answer(0); });
}

void ConfirmDialog::AddAnswerEntries(QMenu* menu, const QString& noText) {
  AddButtonEntry(menu, noText, no_);
  AddButtonEntry(menu, QStringLiteral("&Yes"), yes_);
}

QString DisplayPath(const std::string& path) { return QString::fromStdString(ShortenPathForDisplay(path, 50)); }

}  // namespace tessaro::ui
