/*
 * Lets the user edit a key in hexadecimal or as text, or fill it from random bytes or a key file.
 * Whatever the source, the key lands in one view field and is read back from there on OK.
 * RunHexCodeDialog wraps the exchange: it runs the dialog and takes the key once the dialog is
 * accepted.
 */
#include "keys/ui/hex_code_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "keys/key_ids.h"
#include "keys/key_protection.h"
#include "keys/ui/key_file_dialog.h"
#include "keys/ui/key_view_field.h"
#include "platform/errors.h"
#include "platform/random_bytes.h"
#include "platform/report.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"

namespace tessaro::ui {
namespace {

constexpr int kHexCodeHelpTopic = 370;

}  // namespace

HexCodeDialog::HexCodeDialog(QWidget* owner, std::string_view currentKeyHex, const HexCodeOptions& options)
    : TessaroDialog(owner, kHexCodeHelpTopic), options_(options) {
  setObjectName(DialogName(370));
  const std::string_view caption = KeyIdCaption(options.keyId);
  setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));

  auto* group = new QGroupBox(QStringLiteral(" Hex Code "), this);
  key_ = new KeyViewField(group, KeyLengthOf(options.keyId), /*editable=*/true);
  key_->ShowKeyHex(currentKeyHex);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(key_);

  random_ = NewButton(QStringLiteral("&Random"), this);
  random_->setEnabled(options.randomAllowed);
  keyFile_ = NewButton(QStringLiteral("&Key File"), this);
  keyFile_->setEnabled(options.keyFile != nullptr);
  cancel_ = NewButton(QStringLiteral("&Cancel"), this, kCancelButton);
  ok_ = NewButton(QStringLiteral("OK"), this, kOkButton);
  ok_->setDefault(true);
  connect(random_, &QPushButton::clicked, this, &HexCodeDialog::Random);
  connect(keyFile_, &QPushButton::clicked, this, &HexCodeDialog::FromKeyFile);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(ButtonRow({random_, keyFile_}, {cancel_, ok_}));
  layout->setSizeConstraint(QLayout::SetFixedSize);
  key_->field()->setFocus();
}

// The key is copied out of the field before the base class closes the dialog, so TakeKeyHex has it
// when exec returns.
void HexCodeDialog::accept() {
  keyHex_ = key_->KeyHex();
  TessaroDialog::accept();
}

void HexCodeDialog::Random() {
  // As many bytes as the cipher's key is long: a 16-byte key is filled with 16 random bytes and
  // shown as 32 digits.
  SecretBuffer bytes(KeyLengthOf(options_.keyId));
  if (!FillRandomBytes(std::span(bytes.data(), bytes.size()))) {
    // Never a key of zeros in place of a random one: the field keeps its key.
    GuiOwner owner(this);
    ShowFailure(&owner, kMsgRead, "FillRandomBytes()",
                {Arg(static_cast<unsigned long>(bytes.size())), Arg(SystemErrorNumber())});
    return;
  }
  key_->ShowKeyHex(BytesToSecretHex(std::span(bytes.data(), bytes.size())).view());
}

void HexCodeDialog::FromKeyFile() {
  // The dereference relies on the constructor, which enables this button only when
  // options_.keyFile is set. The string behind it must outlive the dialog.
  KeyFileDialog dialog(this, options_.keyId, *options_.keyFile);
  // Cancel leaves both the key and the default file alone. OK replaces the caller's string at
  // once, so the new default stays even if this dialog is cancelled afterwards.
  if (dialog.exec() != QDialog::Accepted) return;
  *options_.keyFile = dialog.keyFile();
  key_->ShowKeyHex(dialog.TakeKeyHex().view());
}

void HexCodeDialog::FillContextMenu(QMenu* menu) {
  key_->AddViewEntries(menu);
  menu->addSeparator();
  for (QPushButton* b : {random_, keyFile_, cancel_, ok_}) AddButtonEntry(menu, b->text(), b);
}

std::optional<SecretBuffer> RunHexCodeDialog(QWidget* owner, std::string_view currentKeyHex,
                                             const HexCodeOptions& options) {
  HexCodeDialog dialog(owner, currentKeyHex, options);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Moves the key out of the dialog, so it can be taken only once.
  return dialog.TakeKeyHex();
}

}  // namespace tessaro::ui
