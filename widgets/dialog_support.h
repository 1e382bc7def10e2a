#pragma once
// Small helpers every dialog of the program shares: control names and numbers, numbered texts, text
// conversion, dialog units, button rows, menu entries that repeat a dialog's controls, and placement
// over the owner.

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class QAbstractButton;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace tessaro::ui {

// The numbers of the buttons most dialogs have, for dialogs and tests alike.
inline constexpr int kBrowseButton = 2980;
inline constexpr int kBackButton = 2992;
inline constexpr int kNextButton = 2993;  // "&Next >>" or "Fi&nal >>"
inline constexpr int kHelpButton = 2997;
inline constexpr int kCancelButton = 2998;  // "&Cancel", and "&Abort" on the job pages
inline constexpr int kOkButton = 2999;

// Object names. A control with a number is "ctl<number>" (for example "ctl2300"), a dialog
// "dlg<number>", a menu command "cmd<number>"; a button without a number is "btn" followed by the
// letters and digits of its label ("&Key File" -> "btnKeyFile").
QString ControlName(int id);
QString DialogName(int id);
QString CommandName(int id);
QString ButtonName(QStringView label);

// Gives `widget` the name of control `id` and returns it.
template <class Widget>
Widget* Numbered(Widget* widget, int id) {
  widget->setObjectName(ControlName(id));
  return widget;
}

// A label for `field`: its buddy, so that the label's Alt letter reaches the field, and the field's
// name for assistive technology (the label's text without "&" and a closing ":").
QLabel* NewLabelFor(const QString& text, QWidget* field);
// Names `control` for assistive technology where no label stands beside it.
void SetControlName(QWidget* control, const QString& name);

// A push button labelled `label` inside `parent`: named by `id` when it has one, else by its label.
QPushButton* NewButton(const QString& label, QWidget* parent, int id = 0);

// UTF-8 text of the engine as a QString.
QString ToQString(std::string_view text);

// Numbered text `id` of the message table.
QString Text(int id);
// A numbered text that lists entries separated by NUL (combo-box choices, file-dialog filters).
QStringList TextList(int id);

// "%s bytes " of the status lines, with the full 64-bit count.
QString BytesStatusText(uint64_t bytes);
// "%lu file(s) " of the status lines.
QString FilesStatusText(uint64_t files);

// File-dialog filters for Qt from a filter text ("Name (*.x)\0*.x\0..."): each entry's name with the
// patterns of its pair, where "*.*" becomes "*" so that names without a dot are listed too.
QStringList FileDialogFilterList(std::string_view filterText);

// Pixels of `x` by `y` dialog units at the widget's font: a quarter of the average character width
// and an eighth of the character height per unit.
QSize DialogUnits(const QWidget* widget, int x, int y);

// The row of buttons under a dialog: `left` from the left edge, a stretch, then `right`; every button
// at least 50 dialog units wide.
QHBoxLayout* ButtonRow(std::initializer_list<QAbstractButton*> left, std::initializer_list<QAbstractButton*> right);
// Gives `button` the standard minimum width of 50 dialog units.
void SetStandardWidth(QAbstractButton* button);

// A menu entry that presses `button`, enabled with it.
QAction* AddButtonEntry(QMenu* menu, const QString& text, QAbstractButton* button);
// A checkable menu entry that toggles the check box `box`, marked with it.
QAction* AddCheckEntry(QMenu* menu, const QString& text, QAbstractButton* box);

// One entry of a combo box's choices in a menu: its text and its command number (0: none).
struct MenuChoice {
  const char* text;
  int command = 0;
};
// Checkable entries, one per choice of `box`, the current one marked; picking one works as picking
// that choice in the box (its `activated` signal follows). Entries past the box's count are ignored.
void AddChoiceEntries(QMenu* menu, QComboBox* box, std::initializer_list<MenuChoice> choices);
// The same with entry texts of their own and no command numbers.
void AddChoiceEntries(QMenu* menu, QComboBox* box, const QStringList& texts);
// The same as a submenu titled `title`.
QMenu* AddChoiceMenu(QMenu* menu, const QString& title, QComboBox* box, std::initializer_list<MenuChoice> choices);

// Left and Right on a tab strip: the previous or next tab, going round past either end. True when
// `key` was one of them and the tab changed.
bool StepTabRound(QTabWidget* tabs, int key);

// Centres `window` over its owner (the screen when it has none) and keeps it inside that screen.
void CenterOnOwner(QWidget* window);

}  // namespace tessaro::ui
