/*
 * Edits one default key at a time, picked by three combo boxes whose indices keyId turns into the
 * key's id. Each of the two password fields has a KeyEntryBuffer beside it, which is loaded before
 * the page puts a key into the field; text and buffer are then read together to get the key.
 * Another algorithm, mode or order empties both pairs. CheckedKey stands in front of Save and
 * Apply, and edited_ then decides whether a key is written.
 */
#include "keys/ui/keys_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "keys/key_ids.h"
#include "keys/stored_key_store.h"
#include "keys/ui/hex_code_dialog.h"
#include "settings/settings_model.h"
#include "settings/stored_keys.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/option_widgets.h"
#include "widgets/secret_field.h"

namespace tessaro::ui {
namespace {

enum : int { kTypeBox = 2213, kModeBox = 2214, kOrderBox = 2215, kConfirmBox = 2218 };

QComboBox* ChoiceBox(QWidget* parent, int id, const QStringList& choices) {
  auto* box = Numbered(new QComboBox(parent), id);
  box->addItems(choices);
  return box;
}

QLineEdit* PasswordField(QWidget* parent, const QString& name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setEchoMode(QLineEdit::Password);
  return field;
}

QHBoxLayout* FieldRow(QLineEdit* field, QPushButton* hex) {
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(hex);
  return row;
}

}  // namespace

KeysPage::KeysPage(QWidget* parent, SettingsModel& model) : SettingsPage(parent), model_(model) {
  setObjectName(QStringLiteral("keysPage"));
  // The page edits stored keys of a cipher: "No Encryption" is no choice here.
  type_ = ChoiceBox(this, kTypeBox, TextList(1936).mid(1, 3));
  mode_ = ChoiceBox(this, kModeBox, {QStringLiteral("ECB Mode"), QStringLiteral("CBC Mode")});
  order_ = ChoiceBox(this, kOrderBox, {QStringLiteral("EDE Order"), QStringLiteral("EEE Order")});
  key_ = PasswordField(this, QStringLiteral("keyField"));
  keyHex_ = NewButton(QStringLiteral("&Hex"), this);
  keyHex_->setObjectName(QStringLiteral("keyHex"));
  // A reference into the run's settings: the option writes its flag there, and CheckedKey reads it
  // from the same place.
  EncryptionSettings& running = model_.running().encryption;
  confirm_ = new CheckOption(this, kConfirmBox, QStringLiteral("Confi&rm:"), &running.confirmPassword,
                             model_.builtIn().encryption.confirmPassword, /*immediate=*/true);
  confirmation_ = PasswordField(this, QStringLiteral("confirmField"));
  SetControlName(confirmation_, QStringLiteral("Confirmation of the key"));
  confirmationHex_ = NewButton(QStringLiteral("He&x"), this);
  confirmationHex_->setObjectName(QStringLiteral("confirmHex"));
  keyLength_ = new QLabel(this);
  keyLength_->setObjectName(QStringLiteral("keyLength"));

  auto* form = new QFormLayout;
  form->addRow(NewLabelFor(QStringLiteral("E&ncryption Algorithm:"), type_), type_);
  form->addRow(NewLabelFor(QStringLiteral("Encryption &Mode:"), mode_), mode_);
  form->addRow(NewLabelFor(QStringLiteral("Encryption &Order: "), order_), order_);
  form->addRow(NewLabelFor(QStringLiteral("K&ey:"), key_), FieldRow(key_, keyHex_));
  form->addRow(confirm_->box(), FieldRow(confirmation_, confirmationHex_));
  form->addRow(QString(), keyLength_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addStretch();

  SelectRunningAlgorithm();
  // activated comes from the user's choice and not from setCurrentIndex, so SelectRunningAlgorithm
  // can set the boxes without setting off AlgorithmChanged.
  for (QComboBox* box : {type_, mode_, order_}) connect(box, &QComboBox::activated, this, &KeysPage::AlgorithmChanged);
  connect(confirm_, &BoundOption::changed, this, &KeysPage::Refresh);
  connect(keyHex_, &QPushButton::clicked, this, [this] { EnterHex(key_, keyBuffer_); });
  connect(confirmationHex_, &QPushButton::clicked, this, [this] { EnterHex(confirmation_, confirmationBuffer_); });
  // textEdited is not emitted by setText, so a key placed by Show does not count here; EnterHex
  // and Defaults set edited_ themselves.
  for (QLineEdit* field : {key_, confirmation_}) connect(field, &QLineEdit::textEdited, this, [this] { edited_ = true; });
  Refresh();
}

KeysPage::~KeysPage() {
  ClearSecretField(key_);
  ClearSecretField(confirmation_);
}

int KeysPage::keyId() const {
  // The type box lacks the entry for no encryption, so its index is one less than the type: index
  // 1 gives type 2. Mode and order go in as their plain indices, the order even while its box is
  // disabled.
  return KeyIdOf(static_cast<uint32_t>(type_->currentIndex() + 1), static_cast<uint32_t>(mode_->currentIndex()),
                 static_cast<uint32_t>(order_->currentIndex()));
}

void KeysPage::SelectRunningAlgorithm() {
  const EncryptionSettings& running = model_.running().encryption;
  // Type 3 selects index 2. Type 0, which the box cannot show, and types above 3 fall back to
  // index 0.
  type_->setCurrentIndex(running.encryptionType >= 1 && running.encryptionType <= 3
                             ? static_cast<int>(running.encryptionType) - 1
                             : 0);
  mode_->setCurrentIndex(static_cast<int>(running.encryptionMode));
  order_->setCurrentIndex(static_cast<int>(running.encryptionOrder));
  ClearKeys();
}

void KeysPage::AlgorithmChanged() {
  // A key given for the former choice must not end up under the new one, whose key length may
  // differ. As edited_ is reset too, Save and Apply write nothing until another key is given.
  ClearKeys();
  Refresh();
}

void KeysPage::Refresh() {
  // Index 1 is DES III, the one cipher on this page whose order can be chosen.
  order_->setEnabled(type_->currentIndex() == 1);
  const bool confirming = confirm_->box()->isChecked();
  confirmation_->setEnabled(confirming);
  confirmationHex_->setEnabled(confirming);
  keyLength_->setText(QString::fromStdString(KeyLengthText(KeyLengthOf(keyId()))));
}

void KeysPage::ClearKeys() {
  // Buffer and field are emptied together; a buffer left loaded would keep the former key beside
  // an empty field.
  keyBuffer_.Clear();
  confirmationBuffer_.Clear();
  ClearSecretField(key_);
  ClearSecretField(confirmation_);
  edited_ = false;
}

void KeysPage::Show(QLineEdit* field, const KeyEntryBuffer& buffer) {
  // The text comes from the buffer, so callers load the buffer first.
  const SecretBuffer text = buffer.FieldText();
  ClearSecretField(field);
  field->setText(QString::fromUtf8(text.view().data(), static_cast<qsizetype>(text.size())));
}

void KeysPage::EnterHex(QLineEdit* field, KeyEntryBuffer& buffer) {
  const uint32_t length = KeyLengthOf(keyId());
  // The dialog starts from the key as it stands, read from text and buffer at the key length of
  // the present choice.
  const SecretBuffer current = buffer.ReadKey(ReadSecretField(field).view(), length);
  std::optional<SecretBuffer> entered =
      RunHexCodeDialog(this, current.view(), {keyId(), /*randomAllowed=*/true, &model_.running().general.keyFile});
  // Without a result the field, its buffer and edited_ stay as they were.
  if (!entered) return;
  buffer.Load(entered->view());
  Show(field, buffer);
  edited_ = true;
}

void KeysPage::Defaults() {
  const size_t index = StoredKeyIndex(keyId());
  // Guards the array access below: with an index outside the stored keys the page stays unchanged.
  if (index >= kStoredKeyCount) return;
  const SecretBuffer& stored = model_.running().defaultKeys[index];
  keyBuffer_.Load(stored.view());
  // The confirmation gets the same key, so the two fields agree without typing.
  confirmationBuffer_.Load(stored.view());
  Show(key_, keyBuffer_);
  Show(confirmation_, confirmationBuffer_);
  edited_ = true;
}

bool KeysPage::CheckedKey(SecretBuffer* keyHex) {
  GuiOwner owner(this);
  const SecretBuffer key = ReadSecretField(key_);
  const SecretBuffer confirmation = ReadSecretField(confirmation_);
  // Both texts go in with their buffers, and whether the confirmation counts is taken from the
  // running settings. A result of 0 means the keys were not accepted.
  return CheckKeys(&owner, key.view(), keyBuffer_, confirmation.view(), confirmationBuffer_, KeyLengthOf(keyId()),
                   model_.running().encryption.confirmPassword != 0, keyHex) != 0;
}

bool KeysPage::Save() {
  SecretBuffer keyHex;
  // The check runs even on an untouched page, so a failed check makes Save fail before edited_ is
  // looked at.
  if (!CheckedKey(&keyHex)) return false;
  if (!edited_) return true;
  GuiOwner owner(this);
  // Protected with the run's protection key, which LoginPage::Change replaces after a change of
  // the login password.
  return StoreDefaultKey(&owner, keyHex, model_.runningProtectionKey(), keyId(), &model_.running().defaultKeys) != 0;
}

bool KeysPage::Apply() {
  SecretBuffer keyHex;
  if (!CheckedKey(&keyHex)) return false;
  const size_t index = StoredKeyIndex(keyId());
  // Only the run's copy in memory changes here; nothing is passed to StoreDefaultKey. The key is
  // moved, so keyHex must not be used afterwards.
  if (edited_ && index < kStoredKeyCount) model_.running().defaultKeys[index] = std::move(keyHex);
  return true;
}

void KeysPage::Reload() {
  // Loaded before Refresh, which reads this box to enable the confirmation. Keys given but not
  // saved are dropped by SelectRunningAlgorithm.
  confirm_->Load();
  SelectRunningAlgorithm();
  Refresh();
}

void KeysPage::FillContextMenu(QMenu* menu) {
  AddChoiceMenu(menu, QStringLiteral("Encryption Algorithm"), type_, {{"DES I"}, {"DES III"}, {"BlowFish"}});
  AddChoiceMenu(menu, QStringLiteral("Encryption Mode"), mode_, {{"ECB Mode"}, {"CBC Mode"}})->setEnabled(true);
  // The submenu follows the state Refresh gave the box, so it is enabled only for DES III.
  AddChoiceMenu(menu, QStringLiteral("Encryption Order"), order_, {{"EDE Order"}, {"EEE Order"}})
      ->setEnabled(order_->isEnabled());
  AddButtonEntry(menu, QStringLiteral("&Hex"), keyHex_);
  confirm_->AddEntry(menu, QStringLiteral("Confirm"), kConfirmBox);
  AddButtonEntry(menu, QStringLiteral("He&x"), confirmationHex_);
  menu->addSeparator();
}

}  // namespace tessaro::ui
