#include "operations/ui/confirm_key_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <cstdint>
#include <span>

#include "archive/ansi_text.h"
#include "archive/hex.h"
#include "crypto/secure_wipe.h"
#include "resources/messages.h"
#include "shell/dialog_support.h"

namespace tessaro::ui {

int KeyLengthOfSlot(int keyId) {
  if (keyId >= 1 && keyId <= 3) return 8;
  if (keyId >= 4 && keyId <= 5) return 16;
  if (keyId >= 6 && keyId <= 7) return 24;
  if (keyId >= 8 && keyId <= 9) return 56;
  return 0;
}

ConfirmKeyDialog::ConfirmKeyDialog(QWidget* owner, std::string& workingKeyHex, const KeyConfirmation& options)
    : ConfirmDialog(owner, 238, QStringLiteral("Confirmation Required")),
      workingKey_(workingKeyHex),
      remembered_(workingKeyHex),
      options_(options),
      length_(KeyLengthOfSlot(options.keyId)) {
  SecureWipe(workingKey_.data(), workingKey_.size());
  workingKey_.clear();

  auto* length = AddText(QString::fromStdString(FormatText("Key Length: %d Bytes", {Arg(length_)})));
  length->setObjectName(ControlName(2204));
  auto* prompt = AddText(QStringLiteral("Enter your key for verification again:"));
  field_ = new QLineEdit(this);
  field_->setObjectName(ControlName(2300));
  field_->setEchoMode(QLineEdit::Password);
  field_->setMaxLength(length_);
  prompt->setBuddy(field_);
  AddWidget(field_);
  connect(field_, &QLineEdit::textEdited, this, [this] { preset_.Wipe(); });

  default_ = AddButton(QStringLiteral("&Default"), "btnDefault");
  hex_ = AddButton(QStringLiteral("&Hex"), "btnHex");
  cancel_ = AddButton(QStringLiteral("&Cancel"), "btnCancel");
  ok_ = AddButton(QStringLiteral("OK"), "btnOk");
  ok_->setDefault(true);
  default_->setEnabled(options.loggedIn && options.defaultKeyHex != nullptr);
  hex_->setEnabled(options.hexEntry != nullptr);
  connect(default_, &QPushButton::clicked, this, [this] { FillFromHex(options_.defaultKeyHex(options_.keyId)); });
  connect(hex_, &QPushButton::clicked, this, [this] {
    if (std::optional<std::string> hex = options_.hexEntry(this, length_)) {
      FillFromHex(*hex);
      SecureWipe(hex->data(), hex->size());
    }
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, &ConfirmKeyDialog::Verify);
  field_->setFocus();
}

ConfirmKeyDialog::~ConfirmKeyDialog() { ClearSecretField(field_); }

void ConfirmKeyDialog::FillFromHex(const std::string& hex) {
  // The field shows as many masked characters as the key has bytes; the key itself stays in hex.
  preset_ = SecretText(hex);
  field_->setText(QString(static_cast<qsizetype>(hex.size() / 2), QChar(u'*')));
  ok_->setFocus();
}

void ConfirmKeyDialog::Verify() {
  SecretText typed;
  if (!preset_.empty()) {
    typed = SecretText(preset_.str());
  } else {
    SecretText text = ReadSecretField(field_);
    SecretText bytes(TextToAnsiBytes(text.str()));
    const size_t count = std::min(bytes.str().size(), static_cast<size_t>(length_));
    typed = SecretText(BytesToHex(std::span(reinterpret_cast<const uint8_t*>(bytes.str().data()), count)));
  }
  if (typed.str() != remembered_.str()) {
    QMessageBox::information(this, QStringLiteral("OnOK()"), Text(1814));
    return;
  }
  accept();
}

void ConfirmKeyDialog::done(int result) {
  // A match or a cancel: either way the working key is the one entered first.
  workingKey_ = remembered_.str();
  ClearSecretField(field_);
  ConfirmDialog::done(result);
}

void ConfirmKeyDialog::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("&Default"), default_);
  AddButtonEntry(menu, QStringLiteral("&Hex"), hex_);
  AddButtonEntry(menu, QStringLiteral("&Cancel"), cancel_);
  AddButtonEntry(menu, QStringLiteral("OK"), ok_);
}

int RunConfirmKeyDialog(QWidget* owner, std::string& workingKeyHex, const KeyConfirmation& options) {
  ConfirmKeyDialog dialog(owner, workingKeyHex, options);
  return dialog.exec();
}

}  // namespace tessaro::ui
