#include "widgets/secret_field.h"

#include <QByteArray>
#include <QLineEdit>

#include <string.h>

namespace tessaro::ui {

SecretBuffer ReadSecretField(const QLineEdit* field) {
  QByteArray utf8 = field->text().toUtf8();
  SecretBuffer secret(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
  explicit_bzero(utf8.data(), static_cast<size_t>(utf8.size()));
  return secret;
}

void ClearSecretField(QLineEdit* field) {
  // setText (unlike clear) also drops the undo history, which would otherwise keep the text.
  field->setText(QString());
  field->setModified(false);
}

}  // namespace tessaro::ui
