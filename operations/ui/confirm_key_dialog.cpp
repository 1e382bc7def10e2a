/*
 * Asks for a key a second time and compares it, as hexadecimal text, with a copy taken when the
 * dialog opens. The caller's key stays empty while the dialog is open and is put back from that
 * copy when it ends. Typed text and keys filled in by the buttons both end up in Verify(), which
 * reads the field through buffer_ and accepts only an exact match.
 */
#include "operations/ui/confirm_key_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "keys/key_ids.h"
#include "resources/messages.h"
#include "settings/stored_keys.h"
#include "widgets/dialog_support.h"
#include "widgets/modal_answers.h"

namespace tessaro::ui {

namespace {

// Bytes of the key of a slot, from the table of stored keys; 0 for an unknown slot.
int KeyLengthOfSlot(int keyId) {
  for (const StoredKeySlot& slot : kStoredKeys) {
    if (slot.keyId == keyId) return static_cast<int>(slot.keyLength);
  }
  return 0;
}

}  // namespace

ConfirmKeyDialog::ConfirmKeyDialog(QWidget* owner, SecretBuffer& workingKeyHex, const KeyConfirmation& options)
    : ConfirmDialog(owner, 238, QStringLiteral("Confirmation Required")),
      workingKey_(workingKeyHex),
      remembered_(workingKeyHex),
      options_(options),
      length_(KeyLengthOfSlot(options.keyId)) {
  // workingKey_ refers to the caller's own buffer, so it may be cleared only after remembered_ has
  // copied it in the initializer list.
  workingKey_.Clear();

  auto* length = AddText(QString::fromStdString(KeyLengthText(length_)));
  length->setObjectName(ControlName(2204));
  auto* prompt = AddText(QStringLiteral("Enter your key for verification again:"));
  field_ = new QLineEdit(this);
  field_->setObjectName(ControlName(2300));
  field_->setEchoMode(QLineEdit::Password);
  // An unknown slot has length 0, and the field then takes no text.
  field_->setMaxLength(length_);
  prompt->setBuddy(field_);
  AddWidget(field_);

  default_ = AddButton(QStringLiteral("&Default"));
  hex_ = AddButton(QStringLiteral("&Hex"));
  cancel_ = AddButton(QStringLiteral("&Cancel"));
  ok_ = AddButton(QStringLiteral("OK"), kOkButton);
  ok_->setDefault(true);
  // The click handlers call these functions without a test, and an empty std::function throws when
  // called, so the buttons must stay disabled without them.
  default_->setEnabled(options.loggedIn && options.defaultKeyHex != nullptr);
  hex_->setEnabled(options.hexEntry != nullptr);
  connect(default_, &QPushButton::clicked, this, [this] { FillFromHex(options_.defaultKeyHex(options_.keyId)); });
  connect(hex_, &QPushButton::clicked, this, [this] {
    if (std::optional<SecretBuffer> hex = options_.hexEntry(this, options_.keyId)) FillFromHex(*hex);
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, &ConfirmKeyDialog::Verify);
  field_->setFocus();
}

// Covers a dialog that is destroyed without passing through done(); after done() this repeats the
// same steps with the same result.
ConfirmKeyDialog::~ConfirmKeyDialog() {
  workingKey_ = remembered_;
  ClearSecretField(field_);
}

void ConfirmKeyDialog::FillFromHex(const SecretBuffer& hex) {
  // The key goes into buffer_ and the field shows the text that buffer_ supplies for it, so Verify
  // must read the field through the same buffer.
  buffer_.Load(hex.view());
  const SecretBuffer text = buffer_.FieldText();
  field_->setText(QString::fromUtf8(text.view().data(), static_cast<qsizetype>(text.size())));
  ok_->setFocus();
}

void ConfirmKeyDialog::Verify() {
  const SecretBuffer typed = buffer_.ReadKey(ReadSecretField(field_).view(), static_cast<uint32_t>(length_));
  if (typed != remembered_) {
    // The dialog stays open after the message, with the field as it was, so the key can be
    // corrected.
    ShowMessageBox({this, QMessageBox::Information, QStringLiteral("OnOK()"), Text(kMsgKeysDoNotMatch)});
    return;
  }
  accept();
}

void ConfirmKeyDialog::done(int result) {
  // A match or a cancel: either way the working key is the one entered first.
  workingKey_ = remembered_;
  ClearSecretField(field_);
  ConfirmDialog::done(result);
}

void ConfirmKeyDialog::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("&Default"), default_);
  AddButtonEntry(menu, QStringLiteral("&Hex"), hex_);
  AddButtonEntry(menu, QStringLiteral("&Cancel"), cancel_);
  AddButtonEntry(menu, QStringLiteral("OK"), ok_);
}

int RunConfirmKeyDialog(QWidget* owner, SecretBuffer& workingKeyHex, const KeyConfirmation& options) {
  ConfirmKeyDialog dialog(owner, workingKeyHex, options);
  return dialog.exec();
}

}  // namespace tessaro::ui
