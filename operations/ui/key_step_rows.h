#pragma once
// Rows the key steps of the wizards lay out alike.

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tessaro::ui {

class CheckOption;
class WipePassesOption;

// The numbered controls both key steps have.
enum KeyStepControl : int {
  kThreadBox = 2209,
  kLoggingBox = 2210,
  kLogFileField = 2211,
  kTypeBox = 2213,
  kModeBox = 2214,
  kOrderBox = 2215,
  kCompressionBox = 2216,
  kConfirmBox = 2218,
  kWipeBox = 2518,
  kPassesField = 2519,
  kZerosBox = 2521,
  kKeyField = 2300,
  kDefaultKeyButton = 2301,
  kHexKeyButton = 2303,
  kKeyLengthText = 2204,
  kVectorField = 2410,
};

// The wipe box, "Wipe Passes" with its up-down and the last-pass zeros box.
QHBoxLayout* WipeRow(CheckOption* wipe, WipePassesOption* passes);

// The key field with "&Hex" and "&Default" beside it.
QHBoxLayout* KeyRow(QLineEdit* key, QPushButton* hex, QPushButton* defaultKey);

// The selection's "%lu file(s) " (2188) and "%s bytes " (2189), children of `parent`.
QHBoxLayout* SelectionCountsRow(QWidget* parent);

}  // namespace tessaro::ui
