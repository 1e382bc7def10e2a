/*
 * Edits one key of K bytes either as hexadecimal digits or as text, with two radio buttons to
 * switch between them. The field's own text is the only place the key is kept. Hexadecimal of 2 x
 * K digits is the common form: it goes in through ShowKeyHex, comes out through KeyHex and carries
 * the key from one view to the other. shownHex_ says how the text is to be read, so it has to
 * change together with the field's limits and contents.
 */
#include "keys/ui/key_view_field.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

#include "keys/key_views.h"
#include "widgets/dialog_support.h"
#include "widgets/secret_field.h"

namespace tessaro::ui {
namespace {

// The view chosen last, for the rest of the run.
bool& LastViewWasHex() {
  static bool hex = true;
  return hex;
}

QString FromSecret(const SecretBuffer& text) {
  return QString::fromUtf8(text.view().data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

KeyViewField::KeyViewField(QWidget* parent, uint32_t keyLength, bool editable)
    : KeyViewField(parent, keyLength, editable, LastViewWasHex(), true) {}

KeyViewField::KeyViewField(QWidget* parent, uint32_t keyLength, bool editable, bool startHex)
    : KeyViewField(parent, keyLength, editable, startHex, false) {}

KeyViewField::KeyViewField(QWidget* parent, uint32_t keyLength, bool editable, bool startHex, bool remember)
    : QWidget(parent), keyLength_(keyLength), shownHex_(startHex), remember_(remember) {
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("keyField"));
  SetControlName(field_, QStringLiteral("Key"));
  field_->setReadOnly(!editable);
  field_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Room for every digit of a key (the longest has 112), and for no fewer than 32; longer contents scroll.
  const int digits = static_cast<int>(std::clamp<uint32_t>(2 * keyLength, 32, 112)) + 2;
  // An 8-byte key has 16 digits and gets the minimum of 32, a 24-byte key gets its 48; with the 2
  // extra characters that makes 34 and 50.
  field_->setMinimumWidth(field_->fontMetrics().horizontalAdvance(QString(digits, u'0')));
  hex_ = new QRadioButton(QStringLiteral("&Hexadecimal"), this);
  hex_->setObjectName(QStringLiteral("hexView"));
  ascii_ = new QRadioButton(QStringLiteral("&Ascii"), this);
  ascii_->setObjectName(QStringLiteral("asciiView"));
  (shownHex_ ? hex_ : ascii_)->setChecked(true);
  // The button was checked before its signal was connected, so the limits of the first view are
  // set here.
  ApplyView(shownHex_);
  // The two buttons are siblings and exclude each other, so hex_ toggles on either choice and
  // ascii_ needs no connection.
  connect(hex_, &QRadioButton::toggled, this, [this](bool on) { SetHexView(on); });

  auto* views = new QHBoxLayout;
  views->addWidget(hex_);
  views->addWidget(ascii_);
  views->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(field_);
  layout->addLayout(views);
}

KeyViewField::~KeyViewField() { ClearSecretField(field_); }

bool KeyViewField::hexView() const { return shownHex_; }

void KeyViewField::ApplyView(bool hex) {
  // Only hexadecimal digits in the hexadecimal view, up to the key's 2 x K.
  if (hex) {
    field_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), field_));
    // For K = 8 this allows 16 characters, against 8 in the text view. setMaxLength also cuts what
    // the field already holds, so SetHexView reads the key first.
    field_->setMaxLength(static_cast<int>(2 * keyLength_));
  } else {
    // Null when the field starts as text, which delete accepts. setValidator does not delete the
    // former validator, so without this one more would stay with the field after each switch.
    delete field_->validator();
    field_->setValidator(nullptr);
    field_->setMaxLength(static_cast<int>(keyLength_));
  }
}

void KeyViewField::SetHexView(bool hex) {
  if (remember_) LastViewWasHex() = hex;
  if (hex == shownHex_) return;
  // The key is read while shownHex_ still names the old view. The flag changes before setChecked,
  // whose toggled signal calls back here and then stops at the comparison above. The limits come
  // before the contents, since 16 digits would be cut to 8 under the text limit.
  const SecretBuffer keyHex = KeyHex();
  shownHex_ = hex;
  (hex ? hex_ : ascii_)->setChecked(true);
  ApplyView(hex);
  ShowKeyHex(keyHex.view());
}

void KeyViewField::ShowKeyHex(std::string_view hex) {
  const SecretBuffer shown = shownHex_ ? CompleteKeyHex(hex, keyLength_) : KeyHexToText(hex, keyLength_);
  ClearSecretField(field_);
  field_->setText(FromSecret(shown));
}

SecretBuffer KeyViewField::KeyHex() const {
  const SecretBuffer text = ReadSecretField(field_);
  return shownHex_ ? CompleteKeyHex(text.view(), keyLength_) : KeyTextToHex(text.view(), keyLength_);
}

void KeyViewField::AddViewEntries(QMenu* menu) {
  for (QRadioButton* view : {hex_, ascii_}) {
    // Clicks the radio button itself, so a menu choice takes the same way through toggled and
    // SetHexView.
    QAction* entry = menu->addAction(view->text(), view, &QRadioButton::click);
    entry->setCheckable(true);
    entry->setChecked(view->isChecked());
  }
}

}  // namespace tessaro::ui
