/*
 * Keeps a key in one of two forms: hexadecimal digits chosen for the user, or the text in the line
 * edit. KeyHex prefers the chosen digits until an edit drops them.
 */
#include "operations/ui/key_text_field.h"

#include <QLineEdit>

#include "keys/key_views.h"
#include "widgets/secret_field.h"

namespace tessaro::ui {

KeyTextField::KeyTextField(QLineEdit* field) : QObject(field->parent()), field_(field) {
  // textEdited fires for the user's edits but not for setText, so SetChosenHex can fill the field
  // without losing the digits it has just stored.
  connect(field_, &QLineEdit::textEdited, this, [this] { chosenHex_ = SecretBuffer(); });
}

KeyTextField::~KeyTextField() {
  // The dialog may have destroyed the field first; it empties it before that (Clear).
  if (field_) ClearSecretField(field_);
}

void KeyTextField::SetChosenHex(std::string_view hex, uint32_t length) {
  chosenHex_ = CompleteKeyHex(hex, length);
  const SecretBuffer text = KeyHexToText(chosenHex_.view(), length);
  ClearSecretField(field_);
  field_->setText(QString::fromUtf8(text.view().data(), static_cast<qsizetype>(text.view().size())));
}

SecretBuffer KeyTextField::KeyHex(uint32_t length) const {
  if (!chosenHex_.empty()) return CompleteKeyHex(chosenHex_.view(), length);
  const SecretBuffer typed = ReadSecretField(field_);
  return KeyTextToHex(typed.view(), length);
}

// Chosen bytes that begin with a zero byte show as empty text, so the field alone can't tell.
bool KeyTextField::empty() const { return chosenHex_.empty() && field_->text().isEmpty(); }

void KeyTextField::Clear() {
  ClearSecretField(field_);
  chosenHex_ = SecretBuffer();
}

}  // namespace tessaro::ui
