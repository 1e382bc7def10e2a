#pragma once
// "Test Vector (1024 Bytes Maximum)": checks a cipher of a KeyId against published or self-made
// vectors. Plain text, initialisation vector (CBC only), key and cipher text ("Chiffre Text:") are
// shown as text or as hexadecimal digits; "&Encrypt" and "&Decrypt" run the in-memory pass over
// 1,024 bytes (crypto/test_vector_pass.h). Opened from the Algorithms settings page.

#include "widgets/tessaro_dialog.h"

class QPushButton;

namespace tessaro::ui {

class KeyViewField;

class TestVectorDialog : public TessaroDialog {
  Q_OBJECT
 public:
  // `keyId`: 1, 2 and 4 to 9 (3, the vector, offers no operation).
  TestVectorDialog(QWidget* owner, int keyId);

 protected:
  void FillContextMenu(QMenu* menu) override;

 private:
  void Run(bool encrypt);

  int keyId_;
  KeyViewField* plain_;
  KeyViewField* vector_;
  KeyViewField* key_;
  KeyViewField* cipher_;
  QPushButton* encrypt_;
  QPushButton* decrypt_;
  QPushButton* ok_;
};

}  // namespace tessaro::ui
