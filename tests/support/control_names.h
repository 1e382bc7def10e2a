#pragma once
// What assistive technology reads of a window's controls: every control a user can reach must have a
// name of its own (an accessible name, a label whose buddy it is, or a button's text), not only its
// current value (a combo box's choice).

#include <QStringList>

class QWidget;

namespace tessaro::test {

// The controls of `window` that take the keyboard focus and have no name of their own, each as
// "Class objectName".
QStringList UnnamedControls(QWidget* window);

}  // namespace tessaro::test
