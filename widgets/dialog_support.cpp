/*
 * Holds the helpers that dialogs build their controls and menus with. Object names tie them
 * together: NewButton names a button by number or label, and AddButtonEntry later derives the menu
 * command's name from it. The choice functions turn their arguments into pairs of text and command
 * number for AddChoices, which links the menu entries to the combo box. Sizes pass through
 * DialogUnits, so they grow with the widget's font.
 */
#include "widgets/dialog_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QTabWidget>
#include <QActionGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <utility>
#include <vector>

#include "resources/messages.h"

namespace tessaro::ui {
namespace {

constexpr int kStandardButtonWidth = 50;  // dialog units

// The entries of a combo box's choices: texts with their command numbers.
void AddChoices(QMenu* menu, QComboBox* box, const std::vector<std::pair<QString, int>>& choices) {
  // The group is exclusive, so the entries behave like radio buttons; it belongs to the menu and
  // goes with it.
  auto* group = new QActionGroup(menu);
  const int count = std::min<int>(static_cast<int>(choices.size()), box->count());
  for (int i = 0; i < count; ++i) {
    QAction* entry = menu->addAction(choices[i].first);
    if (choices[i].second != 0) entry->setObjectName(CommandName(choices[i].second));
    entry->setCheckable(true);
    entry->setChecked(box->currentIndex() == i);
    group->addAction(entry);
    // With `box` as the context object, the connection ends when the box is destroyed.
    QObject::connect(entry, &QAction::triggered, box, [box, i] {
      box->setCurrentIndex(i);
      // setCurrentIndex does not emit `activated`, which Qt keeps for picks by the user, so it is
      // emitted here for the slots that wait for it. This happens even when entry `i` was already
      // current.
      emit box->activated(i);
    });
  }
}

}  // namespace

QString ControlName(int id) { return QStringLiteral("ctl%1").arg(id); }
QString DialogName(int id) { return QStringLiteral("dlg%1").arg(id); }
QString CommandName(int id) { return QStringLiteral("cmd%1").arg(id); }

// "Fi&nal >>" becomes "btnFinal". Labels that differ only in spaces or punctuation get the same
// name.
QString ButtonName(QStringView label) {
  QString name = QStringLiteral("btn");
  for (QChar c : label) {
    if (c.isLetterOrNumber()) name += c;
  }
  return name;
}

QPushButton* NewButton(const QString& label, QWidget* parent, int id) {
  auto* button = new QPushButton(label, parent);
  button->setObjectName(id != 0 ? ControlName(id) : ButtonName(label));
  return button;
}

QLabel* NewLabelFor(const QString& text, QWidget* field) {
  // `field` should already have its parent, because the label is created inside that same parent.
  auto* label = new QLabel(text, field->parentWidget());
  label->setBuddy(field);
  QString name = text;
  name.remove(u'&');
  // Trimmed before the colon test and again afterwards: " &Name : " becomes "Name :", then "Name
  // ", then "Name".
  name = name.trimmed();
  if (name.endsWith(u':')) name.chop(1);
  SetControlName(field, name.trimmed());
  return label;
}

void SetControlName(QWidget* control, const QString& name) { control->setAccessibleName(name); }

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString Text(int id) { return ToQString(MessageText(id)); }

QStringList TextList(int id) {
  // "A\0B\0\0" splits into "A", "B" and two empty strings, which are dropped from the end. Empty
  // entries in the middle stay, so that later entries keep their index.
  QStringList entries = Text(id).split(QChar(u'\0'));
  while (!entries.isEmpty() && entries.last().isEmpty()) entries.removeLast();
  return entries;
}

QString BytesStatusText(uint64_t bytes) { return ToQString(FormatText("%s bytes ", {Arg(std::to_string(bytes))})); }

QString FilesStatusText(uint64_t files) { return ToQString(FormatText("%lu file(s) ", {Arg(files)})); }

QStringList FileDialogFilterList(std::string_view filterText) {
  QStringList entries = ToQString(filterText).split(QChar(u'\0'), Qt::SkipEmptyParts);
  QStringList filters;
  // Takes the entries as pairs of name and patterns; a last name without patterns is left out.
  for (qsizetype i = 0; i + 1 < entries.size(); i += 2) {
    QString name = entries[i];
    const qsizetype open = name.lastIndexOf(u'(');
    // The patterns in the name's brackets are cut off, since the line below adds its own: "Logs
    // (*.log)" with "*.log;*.txt" becomes "Logs (*.log *.txt)". A name that starts with its last
    // bracket is kept whole.
    if (open > 0) name = name.left(open).trimmed();
    QStringList patterns = entries[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside a name is not
    // replaced by the patterns.
    filters << QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
  }
  return filters;
}

QSize DialogUnits(const QWidget* widget, int x, int y) {
  const QFontMetrics fm(widget->font());
  const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Averages over both alphabets. At 6 pixels a character and a height of 16, 50 by 8 units give
  // 50 * 6 / 4 = 75 by 16 pixels.
  const double charWidth = fm.horizontalAdvance(sample) / double(sample.size());
  return QSize(qRound(x * charWidth / 4.0), qRound(y * fm.height() / 8.0));
}

void SetStandardWidth(QAbstractButton* button) {
  button->setMinimumWidth(DialogUnits(button, kStandardButtonWidth, 0).width());
}

QHBoxLayout* ButtonRow(std::initializer_list<QAbstractButton*> left, std::initializer_list<QAbstractButton*> right) {
  auto* row = new QHBoxLayout;
  for (QAbstractButton* button : left) {
    SetStandardWidth(button);
    row->addWidget(button);
  }
  row->addStretch();
  for (QAbstractButton* button : right) {
    SetStandardWidth(button);
    row->addWidget(button);
  }
  return row;
}

QAction* AddButtonEntry(QMenu* menu, const QString& text, QAbstractButton* button) {
  QAction* entry = menu->addAction(text, button, &QAbstractButton::click);
  // The state is copied when the entry is made; a later change of the button does not reach it.
  entry->setEnabled(button->isEnabled());
  // "ctl2998" gives the entry the name "cmd2998". A button named by its label has no number to
  // pass on, so its entry stays unnamed.
  if (!button->objectName().startsWith(QStringLiteral("btn")))
    entry->setObjectName(button->objectName().replace(QStringLiteral("ctl"), QStringLiteral("cmd")));
  return entry;
}

QAction* AddCheckEntry(QMenu* menu, const QString& text, QAbstractButton* box) {
  QAction* entry = menu->addAction(text, box, &QAbstractButton::toggle);
  entry->setCheckable(true);
  // Setting the mark does not emit `triggered`, so the box is not toggled while the menu is being
  // built.
  entry->setChecked(box->isChecked());
  entry->setEnabled(box->isEnabled());
  return entry;
}

void AddChoiceEntries(QMenu* menu, QComboBox* box, std::initializer_list<MenuChoice> choices) {
  std::vector<std::pair<QString, int>> entries;
  for (const MenuChoice& choice : choices) entries.emplace_back(QString::fromLatin1(choice.text), choice.command);
  AddChoices(menu, box, entries);
}

void AddChoiceEntries(QMenu* menu, QComboBox* box, const QStringList& texts) {
  std::vector<std::pair<QString, int>> entries;
  for (const QString& text : texts) entries.emplace_back(text, 0);
  AddChoices(menu, box, entries);
}

QMenu* AddChoiceMenu(QMenu* menu, const QString& title, QComboBox* box, std::initializer_list<MenuChoice> choices) {
  QMenu* sub = menu->addMenu(title);
  AddChoiceEntries(sub, box, choices);
  return sub;
}

void CenterOnOwner(QWidget* window) {
  QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  // A hidden owner still decides the screen, but the window is then centred on that screen's free
  // area.
  const QPoint centre = owner && owner->isVisible() ? owner->frameGeometry().center() : area.center();
  QRect placed(QPoint(0, 0), frame.size());
  placed.moveCenter(centre);
  // Keep it on the screen: right and bottom edges first, so that the top-left corner wins when the
  // window is larger than the screen.
  if (placed.right() > area.right()) placed.moveRight(area.right());
  if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
  if (placed.left() < area.left()) placed.moveLeft(area.left());
  if (placed.top() < area.top()) placed.moveTop(area.top());
  window->move(placed.topLeft());
}

bool StepTabRound(QTabWidget* tabs, int key) {
  const int count = tabs->count();
  if ((key != Qt::Key_Left && key != Qt::Key_Right) || count == 0) return false;
  // Left steps forward by count - 1, which avoids a negative remainder: with four tabs, tab 0 goes
  // to (0 + 3) % 4 = 3. The test for zero tabs above also keeps the division valid.
  const int step = key == Qt::Key_Right ? 1 : count - 1;
  tabs->setCurrentIndex((tabs->currentIndex() + step) % count);
  return true;
}

}  // namespace tessaro::ui
