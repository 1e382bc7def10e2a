#pragma once
// Password fields: their text leaves the widget only as a SecretBuffer (wiped when it ends), and the field
// is emptied as soon as the dialog is done with it.

#include "platform/secure_wipe.h"

class QLineEdit;

namespace tessaro::ui {

// The field's text as UTF-8; the temporary copy made on the way is wiped.
SecretBuffer ReadSecretField(const QLineEdit* field);

// Empties the field and its undo history. (Qt frees, but cannot wipe, the field's own buffer.)
void ClearSecretField(QLineEdit* field);

}  // namespace tessaro::ui
