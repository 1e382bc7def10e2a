#pragma once
// Small helpers every dialog of the program shares: control numbers, numbered texts, dialog units and
// placement over the owner.

#include <QSize>
#include <QString>
#include <QStringList>

#include <string_view>

class QWidget;

namespace tessaro::ui {

// The object name that carries a control's number, for example "ctl2300".
QString ControlName(int id);

// Numbered text `id` of the message table.
QString Text(int id);
// A numbered text that lists entries separated by NUL (combo-box choices, file-dialog filters).
QStringList TextList(int id);

// File-dialog filters for Qt from a filter text ("Name (*.x)\0*.x\0..."): each entry's name with the
// patterns of its pair, where "*.*" becomes "*" so that names without a dot are listed too.
QStringList FileDialogFilterList(std::string_view filterText);
// The same from a numbered text, joined for QFileDialog's static functions.
QString FileDialogFilter(int textId);

// Pixels of `x` by `y` dialog units at the widget's font: a quarter of the average character width
// and an eighth of the character height per unit.
QSize DialogUnits(const QWidget* widget, int x, int y);

// Centres `window` over its owner (the screen when it has none) and keeps it inside that screen.
void CenterOnOwner(QWidget* window);

}  // namespace tessaro::ui
