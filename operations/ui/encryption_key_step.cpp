// Step 3 of the encryption wizard: logging, algorithm, compression, priority, wiping, replacing, the key
// and the initialisation vector.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <ctime>

#include "crypto/typed_key.h"
#include "keys/key_ids.h"
#include "operations/ui/confirm_key_dialog.h"
#include "operations/ui/encryption_job_page.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "platform/hex.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "settings/settings_record.h"
#include "widgets/dialog_support.h"
#include "widgets/secret_field.h"

namespace tessaro::ui {
namespace {

constexpr size_t kVectorLength = 8;
constexpr int kVectorKeyId = 3;

QComboBox* NumberedCombo(std::initializer_list<const char*> items, int id, QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const char* item : items) box->addItem(QString::fromLatin1(item));
  box->setObjectName(ControlName(id));
  return box;
}

template <typename Widget>
Widget* Numbered(Widget* widget, int id) {
  widget->setObjectName(ControlName(id));
  return widget;
}

// The stored default of slot `keyId` ("BF   IV" for the Blowfish CBC vector), as hexadecimal text.
SecretBuffer StoredDefault(const Settings& settings, int keyId, bool blowfishVector) {
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    if (kStoredKeys[i].keyId != keyId) continue;
    if (keyId == kVectorKeyId && (kStoredKeys[i].valueName == "BF   IV") != blowfishVector) continue;
    return settings.defaultKeys[i];
  }
  return SecretBuffer();
}

// The current local time as the default vector text: hour and minute with a leading blank, second and
// day with a leading zero.
QString TimeVector() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return QString::asprintf("%2d%2d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec, local.tm_mday);
}

// Bytes of hexadecimal text as the characters a field shows (one Latin-1 character per byte).
QString HexAsText(std::string_view hex) {
  QString text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int byte = std::stoi(std::string(hex.substr(i, 2)), nullptr, 16);
    if (byte == 0) break;
    text += QChar(byte);
  }
  return text;
}

}  // namespace

EncryptionKeyStep::EncryptionKeyStep(QWidget* owner, EncryptionWizardContext& context)
    : TessaroDialog(owner, 22), context_(context), settings_(context.settings->encryption) {
  setWindowTitle(QStringLiteral("Encryption Wizard (Step 3 of 4) - Enter Encryption Key"));
  setObjectName(QStringLiteral("dlg208"));
  logging_ = NumberedCombo({"Nothing", "Summary", "All"}, 2210, this);
  typeBox_ = NumberedCombo({"No Encryption", "DES I", "DES III", "BlowFish"}, 2213, this);
  modeBox_ = NumberedCombo({"ECB Mode", "CBC Mode"}, 2214, this);
  orderBox_ = NumberedCombo({"EDE Order", "EEE Order"}, 2215, this);
  compression_ = NumberedCombo({"No Compression", "ZIP"}, 2216, this);
  threads_ = NumberedCombo({"Lowest", "Normal", "Highest"}, 2209, this);
  replace_ = NumberedCombo({"Ask", "Never", "Always", "Newer", "Older"}, 2223, this);
  wipe_ = Numbered(new QCheckBox(QStringLiteral("&Wipe input files on success"), this), 2518);
  passes_ = Numbered(new QSpinBox(this), 2519);
  passes_->setRange(1, 10);
  zeros_ = Numbered(new QCheckBox(QStringLiteral("Last Wipe Pass &Zeros "), this), 2521);
  confirm_ = Numbered(new QCheckBox(QStringLiteral("C&onfirmation of Key required"), this), 2218);
  key_ = Numbered(new QLineEdit(this), 2300);
  key_->setEchoMode(QLineEdit::Password);
  hex_ = Numbered(new QPushButton(QStringLiteral("&Hex"), this), 2303);
  default_ = Numbered(new QPushButton(QStringLiteral("&Default"), this), 2301);
  keyLength_ = Numbered(new QLabel(this), 2204);
  vector_ = Numbered(new QLineEdit(this), 2410);
  vector_->setMaxLength(static_cast<int>(kVectorLength));
  auto* logFile = Numbered(new QLineEdit(QString::fromStdString(context_.logPath), this), 2211);
  logFile->setEnabled(false);
  auto* cancel = Numbered(new QPushButton(QStringLiteral("&Cancel"), this), 2998);
  auto* back = Numbered(new QPushButton(QStringLiteral("<< &Back"), this), 2992);
  auto* final = Numbered(new QPushButton(QStringLiteral("Fi&nal >>"), this), 2993);
  final->setDefault(true);

  auto* algorithm = new QHBoxLayout;
  for (QComboBox* box : {typeBox_, modeBox_, orderBox_}) algorithm->addWidget(box);
  auto* wiping = new QHBoxLayout;
  wiping->addWidget(wipe_);
  wiping->addWidget(new QLabel(QStringLiteral("Wipe Passes"), this));
  wiping->addWidget(passes_);
  wiping->addWidget(zeros_);
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(key_, 1);
  keyRow->addWidget(hex_);
  keyRow->addWidget(default_);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Logging:"), logging_);
  form->addRow(QStringLiteral("Log file:"), logFile);
  form->addRow(QStringLiteral("Encryption:"), algorithm);
  form->addRow(QStringLiteral("Compression:"), compression_);
  form->addRow(QStringLiteral("Thread priority:"), threads_);
  form->addRow(QStringLiteral("Replace items:"), replace_);
  form->addRow(wiping);
  form->addRow(confirm_);
  form->addRow(QStringLiteral("Key:"), keyRow);
  form->addRow(QString(), keyLength_);
  form->addRow(QStringLiteral("CBC Init Vector:"), vector_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {back, final, cancel, HelpButton()}) buttons->addWidget(b);
  auto* files = Numbered(
      new QLabel(QString::fromStdString(FormatText("%lu file(s) ", {Arg(SelectedFileCount.load())})), this), 2188);
  auto* bytes = Numbered(
      new QLabel(QString::fromStdString(FormatText("%s bytes ", {Arg(std::to_string(SelectedByteCount.load()))})),
                 this),
      2189);
  auto* status = new QHBoxLayout;
  status->addWidget(files);
  status->addWidget(bytes);
  status->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(status);
  layout->addLayout(buttons);

  type_ = keyType_ = settings_.encryptionType;
  mode_ = keyMode_ = settings_.encryptionMode;
  order_ = keyOrder_ = settings_.encryptionOrder;
  vector_->setText(TimeVector());
  Fill();

  auto onAlgorithm = [this] {
    SetAlgorithm(typeBox_->currentIndex(), modeBox_->currentIndex(), orderBox_->currentIndex());
  };
  for (QComboBox* box : {typeBox_, modeBox_, orderBox_}) connect(box, &QComboBox::activated, this, onAlgorithm);
  connect(logging_, &QComboBox::activated, this, [this](int i) { settings_.loggingLevel = i; });
  connect(compression_, &QComboBox::activated, this, [this](int i) { settings_.compressionType = i; });
  connect(threads_, &QComboBox::activated, this, [this](int i) { settings_.threadLevel = i; });
  connect(replace_, &QComboBox::activated, this, [this](int i) { settings_.modeReplace = i; });
  connect(wipe_, &QCheckBox::toggled, this, [this](bool on) {
    settings_.wipeOnSuccess = on;
    Refresh();
  });
  connect(zeros_, &QCheckBox::toggled, this, [this](bool on) { settings_.writeZerosAtLastPass = on; });
  connect(confirm_, &QCheckBox::toggled, this, [this](bool on) { settings_.confirmPassword = on; });
  connect(key_, &QLineEdit::textEdited, this, [this] { hexKey_ = SecretBuffer(); });
  connect(hex_, &QPushButton::clicked, this, &EncryptionKeyStep::HexKey);
  connect(default_, &QPushButton::clicked, this, &EncryptionKeyStep::DefaultKey);
  connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
  connect(back, &QPushButton::clicked, this, &EncryptionKeyStep::Back);
  connect(final, &QPushButton::clicked, this, &EncryptionKeyStep::Final);
  key_->setFocus();
}

EncryptionKeyStep::~EncryptionKeyStep() { ClearSecretField(key_); }

void EncryptionKeyStep::Fill() {
  logging_->setCurrentIndex(static_cast<int>(settings_.loggingLevel));
  compression_->setCurrentIndex(static_cast<int>(settings_.compressionType));
  threads_->setCurrentIndex(static_cast<int>(settings_.threadLevel));
  replace_->setCurrentIndex(static_cast<int>(settings_.modeReplace));
  wipe_->setChecked(settings_.wipeOnSuccess != 0);
  passes_->setValue(static_cast<int>(settings_.wipePasses));
  zeros_->setChecked(settings_.writeZerosAtLastPass != 0);
  confirm_->setChecked(settings_.confirmPassword != 0);
  Refresh();
}

int EncryptionKeyStep::KeyId() const { return type_ == 0 ? 0 : KeyIdOf(type_, mode_, order_); }

void EncryptionKeyStep::Refresh() {
  typeBox_->setCurrentIndex(static_cast<int>(type_));
  modeBox_->setCurrentIndex(static_cast<int>(mode_));
  orderBox_->setCurrentIndex(static_cast<int>(order_));
  const bool cipher = type_ != 0;
  const bool loggedIn = context_.loggedIn && context_.loggedIn();
  modeBox_->setEnabled(cipher);
  orderBox_->setEnabled(type_ == 2);
  key_->setEnabled(cipher);
  hex_->setEnabled(cipher && context_.hexEntry);
  default_->setEnabled(cipher && loggedIn);
  vector_->setEnabled(cipher && mode_ == 1);
  passes_->setEnabled(wipe_->isChecked());
  zeros_->setEnabled(wipe_->isChecked());
  const uint32_t length = cipher ? KeyLengthOf(KeyId()) : 0;
  key_->setMaxLength(cipher ? static_cast<int>(length) : 0);
  keyLength_->setText(length == 0 ? QStringLiteral("Key Length: 0 Byte")
                                  : QStringLiteral("Key Length: %1 Bytes").arg(length));
}

void EncryptionKeyStep::ClearKey() {
  ClearSecretField(key_);
  hexKey_ = SecretBuffer();
}

void EncryptionKeyStep::SetAlgorithm(uint32_t type, uint32_t mode, uint32_t order) {
  type_ = type;
  mode_ = mode;
  order_ = order;
  if (type_ != keyType_ || mode_ != keyMode_ || order_ != keyOrder_) {
    ClearKey();
    keyType_ = type_;
    keyMode_ = mode_;
    keyOrder_ = order_;
  }
  Refresh();
}

void EncryptionKeyStep::HexKey() {
  if (!context_.hexEntry || type_ == 0) return;
  const uint32_t length = KeyLengthOf(KeyId());
  const SecretBuffer typed = ReadSecretField(key_);
  std::string current = hexKey_.empty() ? TypedTextToKeyHex(typed.view(), length) : std::string(hexKey_.view());
  std::optional<SecretBuffer> entered = context_.hexEntry(this, KeyId(), current);
  SecureWipe(current);
  if (!entered) return;
  hexKey_ = std::move(*entered);
  key_->setText(HexAsText(hexKey_.view()));
}

void EncryptionKeyStep::DefaultKey() {
  if (type_ == 0 || !context_.loggedIn || !context_.loggedIn()) return;
  hexKey_ = StoredDefault(*context_.settings, KeyId(), false);
  key_->setText(HexAsText(hexKey_.view()));
}

void EncryptionKeyStep::DefaultVector() {
  if (!context_.loggedIn || !context_.loggedIn()) return;
  const SecretBuffer hex = StoredDefault(*context_.settings, kVectorKeyId, KeyId() == 9);
  vector_->setText(HexAsText(hex.view()));
}

void EncryptionKeyStep::HexVector() {
  if (!context_.hexEntry) return;
  std::string current = TypedTextToKeyHex(vector_->text().toStdString(), kVectorLength);
  std::optional<SecretBuffer> entered = context_.hexEntry(this, kVectorKeyId, current);
  SecureWipe(current);
  if (entered) vector_->setText(HexAsText(entered->view()));
}

void EncryptionKeyStep::Login() {
  if ((context_.loggedIn && context_.loggedIn()) || !context_.login) return;
  context_.login(this);
  const uint32_t type = settings_.encryptionType, mode = settings_.encryptionMode, order = settings_.encryptionOrder;
  SetAlgorithm(type, mode, order);
  Fill();
}

void EncryptionKeyStep::StoreChoices() {
  settings_.wipePasses = static_cast<uint32_t>(passes_->value());
  settings_.encryptionType = type_;
  settings_.encryptionMode = mode_;
  settings_.encryptionOrder = order_;
}

void EncryptionKeyStep::Back() {
  StoreChoices();
  done(1);
}

void EncryptionKeyStep::Final() {
  StoreChoices();
  EncryptionJobInput input;
  input.files = context_.files;
  input.settings = &settings_;
  input.decryption = &context_.settings->decryption;
  input.log = context_.log;
  input.logPath = context_.logPath;
  input.writtenFiles = context_.writtenFiles;
  if (type_ != 0) {
    const uint32_t length = KeyLengthOf(KeyId());
    if (hexKey_.empty()) {
      const SecretBuffer typed = ReadSecretField(key_);
      input.keyHex = TypedTextToKeyHex(typed.view(), length);
    } else {
      input.keyHex = std::string(hexKey_.view());
    }
    input.ivHex = TypedTextToKeyHex(vector_->text().toStdString(), kVectorLength);
    if (settings_.confirmPassword) {
      SecretBuffer working(input.keyHex);
      KeyConfirmation confirmation;
      confirmation.keyId = KeyId();
      confirmation.loggedIn = context_.loggedIn && context_.loggedIn();
      const Settings* settings = context_.settings;
      confirmation.defaultKeyHex = [settings](int keyId) { return StoredDefault(*settings, keyId, false); };
      if (context_.hexEntry) {
        confirmation.hexEntry = [this](QWidget* parent, int keyId) {
          return context_.hexEntry(parent, keyId, std::string(KeyLengthOf(keyId) * 2, '0'));
        };
      }
      if (RunConfirmKeyDialog(this, working, confirmation) != 1) return;
    }
  }
  RunEncryptionJobPage(this, input);
  done(0);
}

void EncryptionKeyStep::FillContextMenu(QMenu* menu) {
  const bool cipher = type_ != 0;
  const bool loggedIn = context_.loggedIn && context_.loggedIn();
  // A submenu of choices for a combo box: the current one marked, a choice works as picking it there.
  auto choices = [this](QMenu* sub, QComboBox* box, std::initializer_list<std::pair<const char*, int>> items) {
    int index = -1;
    for (const auto& [text, command] : items) {
      ++index;
      QAction* action = sub->addAction(QString::fromLatin1(text));
      action->setObjectName(QStringLiteral("cmd%1").arg(command));
      action->setCheckable(true);
      action->setChecked(box->currentIndex() == index);
      connect(action, &QAction::triggered, this, [this, box, index] {
        box->setCurrentIndex(index);
        emit box->activated(index);
      });
    }
  };
  choices(menu->addMenu(QStringLiteral("Logging")), logging_,
          {{"Log Nothing", 170}, {"Summary Only", 171}, {"Full Status", 172}});
  QMenu* encryption = menu->addMenu(QStringLiteral("Encryption"));
  auto algorithm = [this, encryption](QMenu* sub, const char* text, int command, uint32_t type, uint32_t mode,
                                      uint32_t order) {
    QAction* action = sub->addAction(QString::fromLatin1(text));
    action->setObjectName(QStringLiteral("cmd%1").arg(command));
    action->setCheckable(true);
    action->setChecked(type_ == type && (type == 0 || mode_ == mode) && (type != 2 || order_ == order));
    connect(action, &QAction::triggered, this, [this, type, mode, order] { SetAlgorithm(type, mode, order); });
  };
  algorithm(encryption, "None", 149, 0, mode_, order_);
  QMenu* des = encryption->addMenu(QStringLiteral("DES I"));
  algorithm(des, "ECB Mode", 150, 1, 0, order_);
  algorithm(des, "CBC Mode", 151, 1, 1, order_);
  QMenu* des3 = encryption->addMenu(QStringLiteral("DES III"));
  QMenu* des3Ecb = des3->addMenu(QStringLiteral("ECB Mode"));
  algorithm(des3Ecb, "EEE Order", 152, 2, 0, 1);
  algorithm(des3Ecb, "EDE Order", 153, 2, 0, 0);
  QMenu* des3Cbc = des3->addMenu(QStringLiteral("CBC Mode"));
  algorithm(des3Cbc, "EEE Order", 154, 2, 1, 1);
  algorithm(des3Cbc, "EDE Order", 155, 2, 1, 0);
  QMenu* blowfish = encryption->addMenu(QStringLiteral("BlowFish"));
  algorithm(blowfish, "ECB Mode", 156, 3, 0, order_);
  algorithm(blowfish, "CBC Mode", 157, 3, 1, order_);
  choices(menu->addMenu(QStringLiteral("Compression")), compression_, {{"None", 158}, {"ZIP", 159}});
  choices(menu->addMenu(QStringLiteral("Threading")), threads_,
          {{"Lowest Priority", 173}, {"Normal Priority", 174}, {"Highest Priority", 175}});
  QAction* wipe = menu->addAction(QStringLiteral("&Wipe On Success"), wipe_, &QCheckBox::toggle);
  wipe->setCheckable(true);
  wipe->setChecked(wipe_->isChecked());
  QAction* confirm = menu->addAction(QStringLiteral("C&onfirm Password"), confirm_, &QCheckBox::toggle);
  confirm->setCheckable(true);
  confirm->setChecked(confirm_->isChecked());
  confirm->setEnabled(cipher);
  choices(menu->addMenu(QStringLiteral("Replace ...")), replace_,
          {{"Ask for action to take", 190},
           {"Never replace item", 191},
           {"Always replace item", 192},
           {"Replace if item newer", 193},
           {"Replace if item older", 194}});
  QMenu* password = menu->addMenu(QStringLiteral("Password"));
  password->setEnabled(cipher);
  password->addAction(QStringLiteral("&Hex"), this, &EncryptionKeyStep::HexKey);
  password->addAction(QStringLiteral("&Default"), this, &EncryptionKeyStep::DefaultKey)->setEnabled(loggedIn);
  QMenu* vector = menu->addMenu(QStringLiteral("Init Vector"));
  vector->setEnabled(cipher);
  vector->addAction(QStringLiteral("Default"), this, &EncryptionKeyStep::DefaultVector)->setEnabled(loggedIn);
  vector->addAction(QStringLiteral("Hex"), this, &EncryptionKeyStep::HexVector);
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Cancel"), this, [this] { done(0); });
  menu->addAction(QStringLiteral("&Back"), this, &EncryptionKeyStep::Back);
  menu->addAction(QStringLiteral("Fi&nal"), this, &EncryptionKeyStep::Final);
  menu->addAction(QStringLiteral("Login"), this, &EncryptionKeyStep::Login)->setEnabled(!loggedIn);
  menu->addSeparator();
}

}  // namespace tessaro::ui
