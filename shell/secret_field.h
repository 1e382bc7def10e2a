#pragma once
// Password fields: their text leaves the widget only in a holder that wipes it, and the field is
// emptied as soon as the dialog is done with it.

#include <string>

class QLineEdit;

namespace tessaro::ui {

// A secret as UTF-8 bytes, overwritten with zeros when the holder ends.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { other.Wipe(); }
  SecretText& operator=(SecretText&& other) noexcept;
  ~SecretText() { Wipe(); }

  const std::string& str() const { return text_; }
  bool empty() const { return text_.empty(); }
  void Wipe();

 private:
  std::string text_;
};

// The field's text; the temporary UTF-8 copy made on the way is wiped.
SecretText ReadSecretField(const QLineEdit* field);

// Empties the field and its undo history. (Qt frees, but cannot wipe, the field's own buffer.)
void ClearSecretField(QLineEdit* field);

}  // namespace tessaro::ui
