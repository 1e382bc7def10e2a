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

#include "keys/key_ids.h"
#include "operations/encryption_job.h"
#include "operations/ui/encryption_job_page.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "operations/ui/key_step_rows.h"
#include "operations/ui/key_text_field.h"
#include "operations/ui/wizard_key.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "settings/settings_record.h"
#include "widgets/algorithm_menu.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {
namespace {

// Both the character limit of the vector field and the length passed on when the vector is turned
// into hexadecimal; the text of TimeVector fills it exactly.
constexpr uint32_t kVectorLength = 8;
constexpr int kVectorKeyId = 3;
constexpr int kBlowfishCbcKeyId = 9;

constexpr int kReplaceBox = 2223;

QComboBox* ChoiceBox(const QStringList& items, int id, QWidget* parent) {
  auto* box = Numbered(new QComboBox(parent), id);
  box->addItems(items);
  return box;
}

// The current local time as the default vector text: hour and minute with a leading blank, second and
// day with a leading zero.
QString TimeVector() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Four fields of two characters make the eight of kVectorLength: 09:05:07 on the 3rd gives " 9
  // 50703".
  return QString::asprintf("%2d%2d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec, local.tm_mday);
}

}  // namespace

// Builds the controls over the running settings. The bound options write their settings fields
// themselves, while the algorithm is held in type_, mode_ and order_ until Store. The controls
// must exist and these members must be set before Load, because it ends in Refresh, which uses
// both.
EncryptionKeyStep::EncryptionKeyStep(QWidget* owner, EncryptionWizardContext& context)
    : WizardStep(owner, {208, 22, QStringLiteral("Encryption Wizard (Step 3 of 4) - Enter Encryption Key"), false, true}),
      context_(context),
      settings_(context.settings->encryption) {
  const EncryptionSettings builtIn;
  // The wizard's choices change the running settings at once.
  constexpr bool kImmediate = true;
  logging_ = new ChoiceOption(this, kLoggingBox, QStringLiteral("&Logging:"),
                              {QStringLiteral("Nothing"), QStringLiteral("Summary"), QStringLiteral("All")},
                              &settings_.loggingLevel, builtIn.loggingLevel, kImmediate);
  // The index of an entry is the value stored in encryptionType, so the order is fixed: 0 means no
  // encryption, and 2 is the one type that enables the order box.
  typeBox_ = ChoiceBox({QStringLiteral("No Encryption"), QStringLiteral("DES I"), QStringLiteral("DES III"),
                        QStringLiteral("BlowFish")},
                       kTypeBox, this);
  modeBox_ = ChoiceBox({QStringLiteral("ECB Mode"), QStringLiteral("CBC Mode")}, kModeBox, this);
  orderBox_ = ChoiceBox({QStringLiteral("EDE Order"), QStringLiteral("EEE Order")}, kOrderBox, this);
  SetControlName(modeBox_, QStringLiteral("Encryption mode"));
  SetControlName(orderBox_, QStringLiteral("Encryption order"));
  compression_ = new ChoiceOption(this, kCompressionBox, QStringLiteral("Co&mpression:"),
                                  {QStringLiteral("No Compression"), QStringLiteral("ZIP")}, &settings_.compressionType,
                                  builtIn.compressionType, kImmediate);
  threads_ = new ChoiceOption(this, kThreadBox, QStringLiteral("&Thread priority:"),
                              {QStringLiteral("Lowest"), QStringLiteral("Normal"), QStringLiteral("Highest")},
                              &settings_.threadLevel, builtIn.threadLevel, kImmediate);
  replace_ = new ChoiceOption(this, kReplaceBox, QStringLiteral("&Replace items:"),
                              {QStringLiteral("Ask"), QStringLiteral("Never"), QStringLiteral("Always"),
                               QStringLiteral("Newer"), QStringLiteral("Older")},
                              &settings_.modeReplace, builtIn.modeReplace, kImmediate);
  wipe_ = new CheckOption(this, kWipeBox, QStringLiteral("&Wipe input files on success"), &settings_.wipeOnSuccess,
                          builtIn.wipeOnSuccess, kImmediate);
  passes_ = new WipePassesOption(this, kPassesField, kZerosBox,
                                 {&settings_.wipePasses, &settings_.writeZerosAtLastPass, builtIn.wipePasses,
                                  builtIn.writeZerosAtLastPass},
                                 kImmediate);
  confirm_ = new CheckOption(this, kConfirmBox, QStringLiteral("C&onfirmation of Key required"),
                             &settings_.confirmPassword, builtIn.confirmPassword, kImmediate);
  auto* keyField = Numbered(new QLineEdit(this), kKeyField);
  keyField->setEchoMode(QLineEdit::Password);
  key_ = new KeyTextField(keyField);
  hex_ = NewButton(QStringLiteral("&Hex"), this, kHexKeyButton);
  default_ = NewButton(QStringLiteral("&Default"), this, kDefaultKeyButton);
  keyLength_ = Numbered(new QLabel(this), kKeyLengthText);
  auto* vectorField = Numbered(new QLineEdit(this), kVectorField);
  vectorField->setMaxLength(static_cast<int>(kVectorLength));
  vector_ = new KeyTextField(vectorField);
  auto* logFile = Numbered(new QLineEdit(QString::fromStdString(context_.logPath), this), kLogFileField);
  logFile->setEnabled(false);

  auto* algorithm = new QHBoxLayout;
  for (QComboBox* box : {typeBox_, modeBox_, orderBox_}) algorithm->addWidget(box);
  auto* form = new QFormLayout;
  form->addRow(logging_->label(), logging_->box());
  form->addRow(NewLabelFor(QStringLiteral("Log file:"), logFile), logFile);
  form->addRow(NewLabelFor(QStringLiteral("&Encryption:"), typeBox_), algorithm);
  form->addRow(compression_->label(), compression_->box());
  form->addRow(threads_->label(), threads_->box());
  form->addRow(replace_->label(), replace_->box());
  form->addRow(WipeRow(wipe_, passes_));
  form->addRow(confirm_->box());
  form->addRow(NewLabelFor(QStringLiteral("&Key:"), keyField), KeyRow(keyField, hex_, default_));
  form->addRow(QString(), keyLength_);
  form->addRow(NewLabelFor(QStringLiteral("CBC Init &Vector:"), vectorField), vectorField);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(SelectionCountsRow(this));
  layout->addLayout(StandardButtons());

  // The key's algorithm starts equal to the chosen one, so picking the same entry again does not
  // clear a typed key.
  type_ = keyType_ = settings_.encryptionType;
  mode_ = keyMode_ = settings_.encryptionMode;
  order_ = keyOrder_ = settings_.encryptionOrder;
  vectorField->setText(TimeVector());
  Load();

  auto onAlgorithm = [this] {
    SetAlgorithm(typeBox_->currentIndex(), modeBox_->currentIndex(), orderBox_->currentIndex());
  };
  // activated fires for the user's choice only, so the setCurrentIndex calls in Refresh do not
  // lead back into SetAlgorithm.
  for (QComboBox* box : {typeBox_, modeBox_, orderBox_}) connect(box, &QComboBox::activated, this, onAlgorithm);
  connect(wipe_, &BoundOption::changed, this, &EncryptionKeyStep::Refresh);
  connect(hex_, &QPushButton::clicked, this, &EncryptionKeyStep::HexKey);
  connect(default_, &QPushButton::clicked, this, &EncryptionKeyStep::DefaultKey);
  keyField->setFocus();
}

// Clears both texts on every way out of the step. The line edits are children of this dialog and
// still exist here, since Qt deletes children only after this body has run.
EncryptionKeyStep::~EncryptionKeyStep() {
  key_->Clear();
  vector_->Clear();
}

// An unset callback counts as logged out; calling an empty std::function would throw.
bool EncryptionKeyStep::LoggedIn() const { return context_.loggedIn && context_.loggedIn(); }

// Re-reads the bound options from the settings, then refreshes, since the pass controls depend on
// the wipe box just loaded. The algorithm members are not re-read here; Login sets them first.
void EncryptionKeyStep::Load() {
  for (BoundOption* option : std::initializer_list<BoundOption*>{logging_, compression_, threads_, replace_, wipe_,
                                                                   passes_, confirm_})
    option->Load();
  Refresh();
}

int EncryptionKeyStep::KeyId() const { return type_ == 0 ? 0 : KeyIdOf(type_, mode_, order_); }

// Brings the controls in line with type_, mode_ and order_, which hold the real choice; the boxes
// merely show it. A change to these members or to the wipe box has to end here.
void EncryptionKeyStep::Refresh() {
  typeBox_->setCurrentIndex(static_cast<int>(type_));
  modeBox_->setCurrentIndex(static_cast<int>(mode_));
  orderBox_->setCurrentIndex(static_cast<int>(order_));
  const bool cipher = type_ != 0;
  modeBox_->setEnabled(cipher);
  orderBox_->setEnabled(type_ == 2);
  key_->field()->setEnabled(cipher);
  hex_->setEnabled(cipher && context_.hexEntry);
  default_->setEnabled(cipher && LoggedIn());
  // The vector can be typed for CBC alone, index 1 of the mode box; the field keeps its text while
  // disabled.
  vector_->field()->setEnabled(cipher && mode_ == 1);
  passes_->SetEnabled(wipe_->box()->isChecked());
  const uint32_t length = cipher ? KeyLengthOf(KeyId()) : 0;
  // QLineEdit cuts text beyond its limit, so a shorter key length would truncate the field, and 0
  // empties it. SetAlgorithm clears the key of another algorithm before it gets here.
  key_->field()->setMaxLength(cipher ? static_cast<int>(length) : 0);
  keyLength_->setText(QString::fromStdString(KeyLengthText(length)));
}

// Algorithm changes from the boxes, the context menu and Login all pass through here. The vector
// is left alone, as its length does not depend on the algorithm.
void EncryptionKeyStep::SetAlgorithm(uint32_t type, uint32_t mode, uint32_t order) {
  type_ = type;
  mode_ = mode;
  order_ = order;
  // Example: with a key typed for 2/0/0, choosing order 1 clears it and remembers 2/0/1; going
  // back to order 0 differs again and clears once more.
  if (type_ != keyType_ || mode_ != keyMode_ || order_ != keyOrder_) {
    key_->Clear();
    keyType_ = type_;
    keyMode_ = mode_;
    keyOrder_ = order_;
  }
  Refresh();
}

void EncryptionKeyStep::HexKey() {
  // The type is tested first because without a cipher KeyId is 0 and there is no key length to ask
  // for. Focus moves on only when the entry reports success.
  if (type_ != 0 && EnterHexKey(this, context_.hexEntry, *key_, KeyId(), KeyLengthOf(KeyId()))) nextButton()->setFocus();
}

void EncryptionKeyStep::DefaultKey() {
  if (type_ == 0 || !LoggedIn()) return;
  // The temporary holding the stored key lives to the end of this statement, so the view into it
  // is valid for this call and must not be kept in a variable.
  key_->SetChosenHex(StoredDefaultKey(*context_.settings, KeyId()).view(), KeyLengthOf(KeyId()));
  nextButton()->setFocus();
}

void EncryptionKeyStep::DefaultVector() {
  if (!LoggedIn()) return;
  vector_->SetChosenHex(StoredDefaultKey(*context_.settings, kVectorKeyId, KeyId() == kBlowfishCbcKeyId).view(),
                        kVectorLength);
}

void EncryptionKeyStep::HexVector() {
  if (EnterHexKey(this, context_.hexEntry, *vector_, kVectorKeyId, kVectorLength)) nextButton()->setFocus();
}

void EncryptionKeyStep::Login() {
  // Does nothing when already logged in or when no login callback is set.
  if (LoggedIn() || !context_.login) return;
  context_.login(this);
  // The login may have re-read the settings, so the algorithm is taken over first; if it differs
  // from the key's, the typed key is cleared. Load then updates the bound options.
  SetAlgorithm(settings_.encryptionType, settings_.encryptionMode, settings_.encryptionOrder);
  Load();
}

// The job is given the settings and not these members, so the algorithm has to be written before
// OpenNext starts it.
void EncryptionKeyStep::Store() {
  passes_->Store();
  settings_.encryptionType = type_;
  settings_.encryptionMode = mode_;
  settings_.encryptionOrder = order_;
}

// Turns the field contents into keyHex_ and vectorHex_ for OpenNext, and returns false to keep the
// step open. Both buffers are emptied first, so a repeated try or a switch to no encryption
// carries nothing over from the last one.
bool EncryptionKeyStep::Validate() {
  keyHex_ = SecretBuffer();
  vectorHex_ = SecretBuffer();
  if (type_ == 0) return true;
  // Nothing typed and nothing chosen is no key; the engine refuses to encrypt without one.
  keyHex_ = key_->empty() ? SecretBuffer() : key_->KeyHex(KeyLengthOf(KeyId()));
  vectorHex_ = vector_->KeyHex(kVectorLength);
  GuiOwner owner(this);
  if (!CheckEncryptionKey(&owner, static_cast<uint8_t>(type_), keyHex_.view())) {
    key_->field()->setFocus();
    return false;
  }
  if (!settings_.confirmPassword) return true;
  return ConfirmWizardKey(this, keyHex_.view(), KeyId(), LoggedIn(), *context_.settings, context_.hexEntry);
}

int EncryptionKeyStep::OpenNext() {
  EncryptionJobInput input;
  input.files = context_.files;
  input.settings = &settings_;
  input.decryption = &context_.settings->decryption;
  input.log = context_.log;
  input.logPath = context_.logPath;
  input.writtenFiles = context_.writtenFiles;
  input.keyHex = std::string(keyHex_.view());
  input.ivHex = std::string(vectorHex_.view());
  // Emptied before the modal page runs: for the length of the job, input holds the key and vector
  // in place of these members.
  keyHex_ = SecretBuffer();
  vectorHex_ = SecretBuffer();
  RunEncryptionJobPage(this, input);
  // The page's result is not looked at, so a failed job closes the wizard just as a successful one
  // does.
  return kCloseChain;
}

void EncryptionKeyStep::FillContextMenu(QMenu* menu) {
  const bool cipher = type_ != 0;
  const bool loggedIn = LoggedIn();
  logging_->AddMenu(menu, QStringLiteral("Logging"), {{"Log Nothing", 170}, {"Summary Only", 171}, {"Full Status", 172}});
  // Goes through SetAlgorithm like the boxes, so a choice made here also clears a key typed for
  // another algorithm.
  AddEncryptionMenu(menu, {type_, mode_, order_},
                    [this](AlgorithmChoice c) { SetAlgorithm(c.type, c.mode, c.order); });
  compression_->AddMenu(menu, QStringLiteral("Compression"), {{"None", 158}, {"ZIP", 159}});
  threads_->AddMenu(menu, QStringLiteral("Threading"),
                    {{"Lowest Priority", 173}, {"Normal Priority", 174}, {"Highest Priority", 175}});
  wipe_->AddEntry(menu, QStringLiteral("&Wipe On Success"), kWipeBox);
  confirm_->AddEntry(menu, QStringLiteral("C&onfirm Password"), kConfirmBox)->setEnabled(cipher);
  replace_->AddMenu(menu, QStringLiteral("Replace ..."),
                    {{"Ask for action to take", 190},
                     {"Never replace item", 191},
                     {"Always replace item", 192},
                     {"Replace if item newer", 193},
                     {"Replace if item older", 194}});
  QMenu* password = menu->addMenu(QStringLiteral("Password"));
  password->setEnabled(cipher);
  AddButtonEntry(password, QStringLiteral("&Hex"), hex_);
  AddButtonEntry(password, QStringLiteral("&Default"), default_)->setEnabled(cipher && loggedIn);
  QMenu* vector = menu->addMenu(QStringLiteral("Init Vector"));
  vector->setEnabled(cipher);
  // The step has no buttons for the vector; this submenu is the way to DefaultVector and
  // HexVector.
  QAction* defaultVector = vector->addAction(QStringLiteral("Default"), this, &EncryptionKeyStep::DefaultVector);
  defaultVector->setObjectName(CommandName(165));
  defaultVector->setEnabled(loggedIn);
  vector->addAction(QStringLiteral("Hex"), this, &EncryptionKeyStep::HexVector)->setObjectName(CommandName(166));
  menu->addSeparator();
  AddStepEntries(menu);
  QAction* login = menu->addAction(QStringLiteral("Login"), this, &EncryptionKeyStep::Login);
  login->setObjectName(CommandName(2965));
  login->setEnabled(!loggedIn);
}

}  // namespace tessaro::ui
