#pragma once
// The key field of the Hex Code and key-file dialogs with its two views, "&Hexadecimal" and "&Ascii":
// 2 x K hexadecimal digits (only digits can be typed), or the K bytes as text. Switching converts the
// field. The view chosen last is kept for the run, unless the field starts in a view of its own. The
// field is emptied when it is destroyed.

#include <QWidget>

#include "platform/secure_wipe.h"

class QLineEdit;
class QMenu;
class QRadioButton;

namespace tessaro::ui {

class KeyViewField : public QWidget {
  Q_OBJECT
 public:
  // `keyLength` K in bytes; `editable` false shows the key read-only.
  KeyViewField(QWidget* parent, uint32_t keyLength, bool editable);
  // A field that starts in the hexadecimal view (`startHex`) or as text, whatever other fields chose,
  // and whose choice is its own.
  KeyViewField(QWidget* parent, uint32_t keyLength, bool editable, bool startHex);
  ~KeyViewField() override;

  // Shows the key `hex` (completed with "0" to 2 x K digits) in the current view.
  void ShowKeyHex(std::string_view hex);
  // The field as 2 x K uppercase digits: hexadecimal digits completed with "0", or the text converted.
  SecretBuffer KeyHex() const;

  bool hexView() const;
  void SetHexView(bool hex);
  QLineEdit* field() const { return field_; }
  QRadioButton* hexButton() const { return hex_; }
  QRadioButton* asciiButton() const { return ascii_; }

  // "&Hexadecimal" and "&Ascii" as checkable entries of a right-click menu.
  void AddViewEntries(QMenu* menu);

 private:
  KeyViewField(QWidget* parent, uint32_t keyLength, bool editable, bool startHex, bool remember);
  void ApplyView(bool hex);

  uint32_t keyLength_;
  QLineEdit* field_;
  QRadioButton* hex_;
  QRadioButton* ascii_;
  bool shownHex_;
  bool remember_;
};

}  // namespace tessaro::ui
