/*
 * Builds a dialog that runs one cipher in either direction over four fields and shows the result
 * in the opposite text field. The key id given at construction fixes the key length, whether the
 * vector can be edited and whether the run buttons work. Run takes the contents as hexadecimal
 * digits whichever view is shown, hands them to the pass that fits the key id, and puts the result
 * back after a success. The context menu drives the same radio and push buttons, so it holds no
 * state of its own.
 */
#include "keys/ui/test_vector_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "crypto/test_vector_pass.h"
#include "keys/key_ids.h"
#include "keys/ui/key_view_field.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"

namespace tessaro::ui {
namespace {

constexpr int kAlgorithmsHelpTopic = 63;
constexpr uint32_t kVectorLength = 8;

// These ids make use of the vector. For the others its field is disabled, but Run still passes the
// digits it holds.
bool IsCbc(int keyId) { return keyId == 2 || keyId == 5 || keyId == 7 || keyId == 9; }

// One field with its two views, named after `name` ("plain" -> "plainField", "plainHex", "plainAscii").
KeyViewField* NewVectorField(QWidget* parent, uint32_t length, const QString& name) {
  auto* field = new KeyViewField(parent, length, /*editable=*/true, /*startHex=*/false);
  field->field()->setObjectName(name + QStringLiteral("Field"));
  field->hexButton()->setObjectName(name + QStringLiteral("Hex"));
  field->asciiButton()->setObjectName(name + QStringLiteral("Ascii"));
  return field;
}

// Returns a copy as an ordinary string, because the pass needs texts it can overwrite with its
// result.
std::string Digits(const KeyViewField* field) { return std::string(field->KeyHex().view()); }

}  // namespace

TestVectorDialog::TestVectorDialog(QWidget* owner, int keyId) : TessaroDialog(owner, kAlgorithmsHelpTopic), keyId_(keyId) {
  setObjectName(QStringLiteral("testVectorDialog"));
  setWindowTitle(QStringLiteral("Test Vector (1024 Bytes Maximum)"));
  auto* caption = new QLabel(ToQString(KeyIdCaption(keyId)), this);
  caption->setObjectName(QStringLiteral("keyIdCaption"));

  plain_ = NewVectorField(this, kTestVectorBytes, QStringLiteral("plain"));
  vector_ = NewVectorField(this, kVectorLength, QStringLiteral("vector"));
  key_ = NewVectorField(this, static_cast<uint32_t>(KeyIdKeyLength(keyId)), QStringLiteral("key"));
  cipher_ = NewVectorField(this, kTestVectorBytes, QStringLiteral("cipher"));
  // The vector has no view choice of its own: it follows the key's.
  vector_->hexButton()->hide();
  vector_->asciiButton()->hide();
  // Both fields start in the text view, so forwarding later changes is enough to keep them alike.
  // The signal carries false when the hexadecimal view is left, which takes the vector back to
  // text as well.
  connect(key_->hexButton(), &QRadioButton::toggled, this, [this](bool hex) { vector_->SetHexView(hex); });
  vector_->setEnabled(IsCbc(keyId));

  encrypt_ = NewButton(QStringLiteral("&Encrypt"), this);
  decrypt_ = NewButton(QStringLiteral("&Decrypt"), this);
  ok_ = NewButton(QStringLiteral("OK"), this, kOkButton);
  ok_->setDefault(true);
  // A key id with a key length of 0 has no operation; the dialog still opens, but neither
  // direction can be started.
  const bool runs = KeyIdKeyLength(keyId) != 0;
  encrypt_->setEnabled(runs);
  decrypt_->setEnabled(runs);
  connect(encrypt_, &QPushButton::clicked, this, [this] { Run(true); });
  connect(decrypt_, &QPushButton::clicked, this, [this] { Run(false); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* form = new QFormLayout;
  form->addRow(caption);
  form->addRow(NewLabelFor(QStringLiteral("&Plain Text:"), plain_->field()), plain_);
  form->addRow(NewLabelFor(QStringLiteral("&Initialization Vector:"), vector_->field()), vector_);
  form->addRow(NewLabelFor(QStringLiteral("&Key:"), key_->field()), key_);
  form->addRow(NewLabelFor(QStringLiteral("C&hiffre Text:"), cipher_->field()), cipher_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(ButtonRow({encrypt_, decrypt_}, {ok_}));
  plain_->field()->setFocus();
}

// Both texts go to the pass in either direction, and the direction decides which one is shown
// afterwards: encrypting replaces the cipher field, decrypting the plain field.
void TestVectorDialog::Run(bool encrypt) {
  std::string plain = Digits(plain_);
  std::string cipher = Digits(cipher_);
  const std::string vector = Digits(vector_);
  // The key stays in a SecretBuffer and is passed on as a view, so Run makes no ordinary string of
  // it as it does for the other three.
  const SecretBuffer key = key_->KeyHex();
  const CipherDirection direction = encrypt ? CipherDirection::Encrypt : CipherDirection::Decrypt;
  GuiOwner owner(this);
  // Ids 8 and 9 go to bf1024, lower ones to des1024. Id 9, for example, has its vector field
  // enabled and runs bf1024, while id 4 has it disabled and runs des1024.
  const int done = keyId_ >= 8 ? bf1024(&owner, plain, cipher, vector, key.view(), keyId_, direction)
                               : des1024(&owner, plain, cipher, vector, key.view(), keyId_, direction);
  // After a failed pass the fields keep what the user entered.
  if (!done) return;
  KeyViewField* result = encrypt ? cipher_ : plain_;
  result->ShowKeyHex(encrypt ? cipher : plain);
  // The result is longer than its field: show its start.
  result->field()->setCursorPosition(0);
}

void TestVectorDialog::FillContextMenu(QMenu* menu) {
  // The vector is left out because its view follows the key's.
  const std::pair<KeyViewField*, const char*> views[] = {{plain_, "Plain"}, {key_, "Key"}, {cipher_, "Chiffre"}};
  for (const auto& [field, name] : views) {
    for (QRadioButton* view : {field->hexButton(), field->asciiButton()}) {
      const QString text = QStringLiteral("%1 %2 View")
                               .arg(QLatin1String(name), view == field->hexButton() ? QStringLiteral("Hex")
                                                                                    : QStringLiteral("Ascii"));
      // The entry clicks the radio button itself, so a change from the menu takes the same path as
      // one in the dialog, including the vector following the key. The check mark shows the
      // button's state at the moment the menu is filled.
      QAction* entry = menu->addAction(text, view, &QRadioButton::click);
      entry->setCheckable(true);
      entry->setChecked(view->isChecked());
    }
  }
  menu->addSeparator();
  AddButtonEntry(menu, QStringLiteral("&Encrypt"), encrypt_);
  AddButtonEntry(menu, QStringLiteral("&Decrypt"), decrypt_);
  AddButtonEntry(menu, QStringLiteral("OK"), ok_);
}

}  // namespace tessaro::ui
