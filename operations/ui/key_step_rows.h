#pragma once
// Rows the key steps of the wizards lay out alike.

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tessaro::ui {

class CheckOption;
class WipePassesOption;

// The wipe box, "Wipe Passes" with its up-down and the last-pass zeros box.
QHBoxLayout* WipeRow(CheckOption* wipe, WipePassesOption* passes);

// The key field with "&Hex" and "&Default" beside it.
QHBoxLayout* KeyRow(QLineEdit* key, QPushButton* hex, QPushButton* defaultKey);

// The selection's "%lu file(s) " (2188) and "%s bytes " (2189), children of `parent`.
QHBoxLayout* SelectionCountsRow(QWidget* parent);

}  // namespace tessaro::ui
