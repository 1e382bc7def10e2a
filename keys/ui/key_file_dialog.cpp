/*
 * Lets the user pick one key of a key file by its number. UseKeyFile takes in a file: it counts
 * the keys of the cipher's length, resets number, hash and key, and disables the fields that need
 * a key when there is none. NumberEdited then loads a key when the typed number is new and lies
 * within the file. shownNumber_ ties number, key text and OK button together: 0 means that no key
 * is chosen, and accept refuses to close on it.
 */
#include "keys/ui/key_file_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "keys/key_file.h"
#include "keys/key_ids.h"
#include "keys/ui/key_view_field.h"
#include "platform/paths.h"
#include "resources/message_ids.h"
#include "resources/messages.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/modal_answers.h"
#include "widgets/wait_cursor.h"

namespace tessaro::ui {
namespace {

constexpr int kKeyFileHelpTopic = 371;
constexpr size_t kShownPathLength = 40;
// Nine digits reach 999,999,999 at most, which fits a uint32_t, so the cast in NumberEdited loses
// nothing.
constexpr int kMaxNumberDigits = 9;

}  // namespace

KeyFileDialog::KeyFileDialog(QWidget* owner, int keyId, std::string keyFile)
    : TessaroDialog(owner, kKeyFileHelpTopic),
      guiOwner_(std::make_unique<GuiOwner>(this)),
      keyId_(keyId),
      keyLength_(KeyLengthOf(keyId)) {
  setObjectName(QStringLiteral("keyFileDialog"));
  setWindowTitle(ToQString(KeyIdCaption(keyId)));

  path_ = new QLabel(this);
  path_->setObjectName(QStringLiteral("keyFilePath"));
  path_->setTextFormat(Qt::PlainText);
  path_->setMinimumWidth(DialogUnits(this, 170, 0).width());
  browse_ = NewButton(QStringLiteral("&Browse"), this);
  hash_ = new QLineEdit(this);
  hash_->setObjectName(QStringLiteral("hashField"));
  hash_->setReadOnly(true);
  hash_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Room for the 40 digits of the fingerprint and two characters to spare.
  hash_->setMinimumWidth(hash_->fontMetrics().horizontalAdvance(QString(42, u'0')));
  compute_ = NewButton(QStringLiteral("C&ompute"), this);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("keyCount"));
  number_ = new QLineEdit(this);
  number_->setObjectName(QStringLiteral("keyNumber"));
  // Digits only, so the conversion in NumberEdited never meets a sign or a letter. Empty text
  // passes as well and is handled there.
  number_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), number_));
  number_->setMaxLength(kMaxNumberDigits);
  number_->setMaximumWidth(DialogUnits(this, 50, 0).width());
  key_ = new KeyViewField(this, keyLength_, /*editable=*/false);
  cancel_ = NewButton(QStringLiteral("&Cancel"), this, kCancelButton);
  ok_ = NewButton(QStringLiteral("OK"), this, kOkButton);
  ok_->setDefault(true);

  connect(browse_, &QPushButton::clicked, this, &KeyFileDialog::Browse);
  connect(compute_, &QPushButton::clicked, this, &KeyFileDialog::Compute);
  // textEdited fires for the user's typing but not for setText or clear, so the slot can put the
  // old number back without calling itself.
  connect(number_, &QLineEdit::textEdited, this, &KeyFileDialog::NumberEdited);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout;
  const auto addRow = [&](int row, const QString& label, QWidget* value, QWidget* button) {
    grid->addWidget(NewLabelFor(label, value), row, 0);
    grid->addWidget(value, row, 1);
    if (button) grid->addWidget(button, row, 2);
  };
  addRow(0, QStringLiteral("Key File:"), path_, browse_);
  addRow(1, QStringLiteral("Ripemd-160 Hash:"), hash_, compute_);
  addRow(2, QStringLiteral("Number of Keys:"), count_, nullptr);
  addRow(3, QStringLiteral("Enter a Key number:"), number_, nullptr);
  addRow(4, QStringLiteral("Key:"), key_, nullptr);
  // The key's caption stands beside its field, above the view buttons.
  QLayoutItem* keyCaption = grid->itemAtPosition(4, 0);
  keyCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  keyCaption->widget()->setMinimumHeight(key_->field()->sizeHint().height());
  grid->setColumnStretch(1, 1);

  for (QPushButton* b : {browse_, compute_}) SetStandardWidth(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(ButtonRow({}, {cancel_, ok_}));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Comes last because it writes to the labels, fields and buttons built above.
  UseKeyFile(std::move(keyFile));
}

// Defined here, where GuiOwner is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
KeyFileDialog::~KeyFileDialog() = default;

void KeyFileDialog::UseKeyFile(std::string path) {
  keyFile_ = std::move(path);
  path_->setText(ToQString(ShortenPathForDisplay(keyFile_, kShownPathLength)));
  path_->setToolTip(ToQString(keyFile_));
  keyCount_ = KeyFileKeyCount(keyFile_, keyLength_);
  count_->setText(QString::number(keyCount_));
  hash_->clear();
  number_->clear();
  // Drops the key of the previous file. If shownNumber_ kept its value, typing the same number for
  // the new file would count as already shown and the old key would stay.
  ShowNumber(0);
  const bool hasKeys = keyCount_ > 0;
  number_->setEnabled(hasKeys);
  compute_->setEnabled(hasKeys);
  if (hasKeys) number_->setFocus();
}

// The file dialog opens in the folder of the current file: for /data/keys/a.key that is
// /data/keys.
std::optional<std::string> AskDefaultKeyFile(QWidget* owner, const std::string& current) {
  const std::optional<QString> chosen =
      AskFileName({.owner = owner,
                   .caption = Text(kMsgDefaultKeyFile),
                   .start = QFileInfo(ToQString(current)).absolutePath(),
                   .nameFilters = FileDialogFilterList(MessageText(kMsgKeyFileFilter)),
                   .defaultSuffix = QStringLiteral("key")});
  if (!chosen) return std::nullopt;
  return chosen->toStdString();
}

QString KeyFileFingerprintText(const std::string& keyFile) {
  // Lives until the function returns, so it spans the whole computation.
  const WaitCursor wait;
  const std::optional<std::string> fingerprint = KeyFileFingerprint(keyFile);
  return fingerprint ? ToQString(*fingerprint) : QString();
}

void KeyFileDialog::Browse() {
  // Cancelling keeps file, number and key; a chosen file resets them, even if it is the same one.
  if (std::optional<std::string> chosen = AskDefaultKeyFile(this, keyFile_)) UseKeyFile(std::move(*chosen));
}

void KeyFileDialog::Compute() { hash_->setText(KeyFileFingerprintText(keyFile_)); }

// Follows the number as it is typed. With 50 keys and number 5 shown, adding a 7 makes 57, which
// is out of range, so the field goes back to 5 and key 5 stays. An emptied field leaves the shown
// key and the OK button as they were.
void KeyFileDialog::NumberEdited(const QString& text) {
  if (text.isEmpty()) return;                    // room to type another number
  const qulonglong number = text.toULongLong();  // at most 9 digits
  if (number == 0) {
    ShowNumber(0);
    return;
  }
  // Leading zeros can change the text but not the number: 07 after 7 needs no second read.
  if (number == shownNumber_) return;
  SecretBuffer hex;
  // The range is tested first, so the file is asked only for a number it holds. The key is read
  // into a local buffer and the members change after success, so a failed read leaves the key
  // shown before in place.
  if (number <= keyCount_ &&
      GetKeyFilePassword(guiOwner_.get(), keyFile_, static_cast<uint32_t>(number), &hex, keyLength_)) {
    shownNumber_ = static_cast<uint32_t>(number);
    keyHex_ = std::move(hex);
    key_->ShowKeyHex(keyHex_.view());
    ok_->setEnabled(true);
    return;
  }
  // A number outside the file brings the one shown before back.
  number_->setText(shownNumber_ ? QString::number(shownNumber_) : QString());
}

// Both callers pass 0, which means no key: the field shows zeros as a placeholder, two digits a
// byte (16 for an 8-byte key), and OK is disabled.
void KeyFileDialog::ShowNumber(uint32_t number) {
  shownNumber_ = number;
  keyHex_ = SecretBuffer(std::string(2 * keyLength_, '0'));
  key_->ShowKeyHex(keyHex_.view());
  ok_->setEnabled(number > 0);
}

void KeyFileDialog::accept() {
  // Backs up the disabled OK button: without a chosen number keyHex_ holds only the placeholder
  // zeros, which must not be returned as a key.
  if (shownNumber_ == 0) return;
  TessaroDialog::accept();
}

void KeyFileDialog::FillContextMenu(QMenu* menu) {
  key_->AddViewEntries(menu);
  menu->addSeparator();
  for (QPushButton* b : {browse_, compute_, cancel_, ok_}) AddButtonEntry(menu, b->text(), b);
}

}  // namespace tessaro::ui
