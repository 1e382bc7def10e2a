#include "shell/secret_field.h"

#include <QByteArray>
#include <QLineEdit>

#include "crypto/secure_wipe.h"

namespace tessaro::ui {

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    Wipe();
    text_ = std::move(other.text_);
    other.Wipe();
  }
  return *this;
}

void SecretText::Wipe() {
  // Wipe the whole capacity: a shortened string may keep old characters behind its end.
  text_.resize(text_.capacity());
  SecureWipe(text_.data(), text_.size());
  text_.clear();
}

SecretText ReadSecretField(const QLineEdit* field) {
  QByteArray utf8 = field->text().toUtf8();
  SecretText secret(std::string(utf8.constData(), static_cast<size_t>(utf8.size())));
  SecureWipe(utf8.data(), static_cast<size_t>(utf8.size()));
  return secret;
}

void ClearSecretField(QLineEdit* field) {
  // setText (unlike clear) also drops the undo history, which would otherwise keep the text.
  field->setText(QString());
  field->setModified(false);
}

}  // namespace tessaro::ui
