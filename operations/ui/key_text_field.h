#pragma once
// A key or vector field of a wizard step: the user types text (each character's Windows-1252 byte is one
// byte), or a button puts chosen bytes in (hexadecimal entry, a stored default). Chosen bytes are kept
// as they are, zero bytes and bytes 0x80-0x9F included, and shown as text up to their first zero byte;
// typing in the field drops them and the text counts again. The field is emptied when it ends.

#include <QObject>
#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <string_view>

#include "platform/secure_wipe.h"


namespace tessaro::ui {

class KeyTextField : public QObject {
  Q_OBJECT
 public:
  // `field` is a dialog's line edit (a password field for keys); the dialog owns this object.
  explicit KeyTextField(QLineEdit* field);
  ~KeyTextField() override;

  QLineEdit* field() const { return field_.data(); }

  // Chosen bytes, as hexadecimal text.
  void SetChosenHex(std::string_view hex, uint32_t length);
  // The field as 2 x `length` hexadecimal digits: the chosen bytes, else the typed text zero-padded.
  SecretBuffer KeyHex(uint32_t length) const;
  // True when nothing was typed and nothing chosen.
  bool empty() const;
  void Clear();

 private:
  QPointer<QLineEdit> field_;
  SecretBuffer chosenHex_;
};

}  // namespace tessaro::ui
