// Step 3 of the decryption wizard: logging, priority, wiping, the attributes to restore and the key. The
// cipher and compression come from the entries' headers and are only shown: the key is asked for the
// cipher of the entry listed last.

#include <QAction>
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
#include "operations/ui/decryption_job_page.h"
#include "operations/ui/decryption_wizard.h"
#include "operations/ui/decryption_wizard_steps.h"
#include "operations/ui/key_step_rows.h"
#include "operations/ui/key_text_field.h"
#include "operations/ui/wizard_key.h"
#include "settings/settings_record.h"
#include "widgets/dialog_support.h"
#include "widgets/option_widgets.h"

namespace tessaro::ui {
namespace {

enum Control : int {
  kReadOnlyBox = 2582,
  kHiddenBox = 2583,
  kSystemBox = 2584,
  kLoginCommand = 2965,
};

// A box that only shows the entries' value `index` of `items`.
QComboBox* ShownBox(const QStringList& items, uint32_t index, int id, const QString& name, QWidget* parent) {
  auto* box = Numbered(new QComboBox(parent), id);
  box->addItems(items);
  // A value past the end shows the first item: 5 in a box of two items gives index 0. The test is
  // made unsigned and before the cast, so a large value cannot turn into a negative index.
  box->setCurrentIndex(static_cast<int>(index < static_cast<uint32_t>(items.size()) ? index : 0));
  box->setEnabled(false);
  SetControlName(box, name);
  return box;
}

// The type box lists the legacy XOR type (code 7) before the legacy DES types (codes 4 to 6).
uint32_t TypeBoxIndex(uint32_t type) {
  // Type 7 takes position 4, and types 4, 5 and 6 move up to 5, 6 and 7; 0 to 3 stay where they
  // are. A type above 7 passes through unchanged, and ShownBox then shows the first item.
  if (type == 7) return 4;
  return type >= 4 && type <= 6 ? type + 1 : type;
}

// One restorable attribute: `id` numbers the check box and names its menu command, `bit` is its
// flag in restoreAttributes, and the two texts label the box and the menu entry.
struct AttributeBox {
  int id;
  uint32_t bit;
  const char* box;
  const char* menu;
};
// attributes_ is filled in the order of this table, and Load and FillContextMenu match the two by
// index, so both must keep the same order and length. The bits combine: read-only with system is 1
// | 4 = 5.
constexpr AttributeBox kAttributeBoxes[] = {
    {kReadOnlyBox, 1, "Restore &Read Only file attribute", "Restore &ReadOnly Attribute"},
    {kHiddenBox, 2, "Restore H&idden file attribute", "Restore H&idden Attribute"},
    {kSystemBox, 4, "Restore &System file attribute", "Restore &System Attribute"},
};

}  // namespace

DecryptionKeyStep::DecryptionKeyStep(QWidget* owner, DecryptionWizardContext& context)
    : WizardStep(owner, {213, 32, QStringLiteral("Decryption Wizard (Step 3 of 4) - Enter Decryption Key"), false, true}),
      context_(context),
      settings_(context.settings->decryption) {
  const DecryptionJobList& jobs = context_.jobList;
  // A keyId_ of 0 stands for entries without a cipher: Refresh then disables the key controls, and
  // Validate passes with an empty key.
  keyId_ = EntryKeyIdOf(jobs.type, jobs.mode, jobs.order);
  // A default-constructed record supplies the built-in values that the options receive beside the
  // running ones.
  const DecryptionSettings builtIn;
  constexpr bool kImmediate = true;  // the wizard's choices change the running settings at once
  logging_ = new ChoiceOption(this, kLoggingBox, QStringLiteral("&Logging:"),
                              {QStringLiteral("Nothing"), QStringLiteral("Summary"), QStringLiteral("All")},
                              &settings_.loggingLevel, builtIn.loggingLevel, kImmediate);
  threads_ = new ChoiceOption(this, kThreadBox, QStringLiteral("&Thread priority:"),
                              {QStringLiteral("Lowest"), QStringLiteral("Normal"), QStringLiteral("Highest")},
                              &settings_.threadLevel, builtIn.threadLevel, kImmediate);
  wipe_ = new CheckOption(this, kWipeBox, QStringLiteral("&Wipe org. files after decryption"), &settings_.wipeOnSuccess,
                          builtIn.wipeOnSuccess, kImmediate);
  passes_ = new WipePassesOption(this, kPassesField, kZerosBox,
                                 {&settings_.wipePasses, &settings_.writeZerosAtLastPass, builtIn.wipePasses,
                                  builtIn.writeZerosAtLastPass},
                                 kImmediate);
  confirm_ = new CheckOption(this, kConfirmBox, QStringLiteral("C&onfirmation of Key required"),
                             &settings_.confirmPassword, builtIn.confirmPassword, kImmediate);
  for (const AttributeBox& a : kAttributeBoxes) {
    auto* box = Numbered(new QCheckBox(QString::fromLatin1(a.box), this), a.id);
    connect(box, &QCheckBox::toggled, this, [this, bit = a.bit](bool on) {
      // Changes only the bit of this box: with 5 stored, unchecking the box of bit 4 leaves 1.
      settings_.restoreAttributes = on ? settings_.restoreAttributes | bit : settings_.restoreAttributes & ~bit;
    });
    attributes_.push_back(box);
  }
  auto* typeBox = ShownBox({QStringLiteral("No Encryption"), QStringLiteral("DES I"), QStringLiteral("DES III"),
                            QStringLiteral("BlowFish"), QStringLiteral("KSV32 XOR"), QStringLiteral("KSV32 DES I"),
                            QStringLiteral("KSV32 DES II"), QStringLiteral("KSV32 DES III")},
                           TypeBoxIndex(jobs.type), kTypeBox, QStringLiteral("Encryption"), this);
  auto* modeBox = ShownBox({QStringLiteral("ECB Mode"), QStringLiteral("CBC Mode")}, jobs.mode, kModeBox,
                           QStringLiteral("Encryption mode"), this);
  auto* orderBox = ShownBox({QStringLiteral("EDE Order"), QStringLiteral("EEE Order")}, jobs.order, kOrderBox,
                            QStringLiteral("Encryption order"), this);
  auto* compressionBox = ShownBox({QStringLiteral("No Compression"), QStringLiteral("ZIP")}, jobs.compression,
                                  kCompressionBox, QStringLiteral("Compression"), this);
  auto* keyField = Numbered(new QLineEdit(this), kKeyField);
  keyField->setEchoMode(QLineEdit::Password);
  key_ = new KeyTextField(keyField);
  hex_ = NewButton(QStringLiteral("&Hex"), this, kHexKeyButton);
  default_ = NewButton(QStringLiteral("&Default"), this, kDefaultKeyButton);
  auto* keyLength = Numbered(new QLabel(this), kKeyLengthText);
  keyLength->setText(QString::fromStdString(KeyLengthText(KeyLength())));
  // The vector of every entry comes from its header.
  auto* vectorField = Numbered(new QLineEdit(QStringLiteral("********"), this), kVectorField);
  vectorField->setEnabled(false);
  auto* logFile = Numbered(new QLineEdit(QString::fromStdString(context_.logPath), this), kLogFileField);
  logFile->setEnabled(false);

  auto* algorithm = new QHBoxLayout;
  for (QComboBox* box : {typeBox, modeBox, orderBox}) algorithm->addWidget(box);
  auto* form = new QFormLayout;
  form->addRow(logging_->label(), logging_->box());
  form->addRow(NewLabelFor(QStringLiteral("Log file:"), logFile), logFile);
  form->addRow(NewLabelFor(QStringLiteral("Encryption:"), typeBox), algorithm);
  form->addRow(NewLabelFor(QStringLiteral("Compression:"), compressionBox), compressionBox);
  form->addRow(threads_->label(), threads_->box());
  form->addRow(WipeRow(wipe_, passes_));
  form->addRow(confirm_->box());
  for (QCheckBox* box : attributes_) form->addRow(box);
  form->addRow(NewLabelFor(QStringLiteral("&Key:"), keyField), KeyRow(keyField, hex_, default_));
  form->addRow(QString(), keyLength);
  form->addRow(NewLabelFor(QStringLiteral("CBC Init Vector:"), vectorField), vectorField);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(SelectionCountsRow(this));
  layout->addLayout(StandardButtons());

  // Load ends in Refresh, which uses the key field, both key buttons and the wipe options, so it
  // can run only once all of them exist.
  Load();
  connect(wipe_, &BoundOption::changed, this, &DecryptionKeyStep::Refresh);
  connect(hex_, &QPushButton::clicked, this, &DecryptionKeyStep::HexKey);
  connect(default_, &QPushButton::clicked, this, &DecryptionKeyStep::DefaultKey);
  keyField->setFocus();
}

// The destructor body runs before the base classes delete the child widgets, so the field still
// exists when it is cleared.
DecryptionKeyStep::~DecryptionKeyStep() { key_->Clear(); }

// The callback may be empty, which counts as not logged in. It is asked anew each time because
// Login() can change the answer while the step is open.
bool DecryptionKeyStep::LoggedIn() const { return context_.loggedIn && context_.loggedIn(); }

uint32_t DecryptionKeyStep::KeyLength() const { return keyId_ == 0 ? 0 : KeyLengthOf(keyId_); }

void DecryptionKeyStep::Load() {
  // The list type is spelled out because the elements are pointers to different option classes,
  // from which a common type could not be deduced.
  for (BoundOption* option : std::initializer_list<BoundOption*>{logging_, threads_, wipe_, passes_, confirm_})
    option->Load();
  for (size_t i = 0; i < attributes_.size(); ++i) {
    // Without the blocker, setChecked would emit toggled, and its handler would write to
    // restoreAttributes while the value is only being shown.
    const QSignalBlocker quiet(attributes_[i]);
    attributes_[i]->setChecked((settings_.restoreAttributes & kAttributeBoxes[i].bit) != 0);
  }
  Refresh();
}

// Brings the controls in line with the cipher, the login and the wipe box. It runs after each Load
// and whenever the wipe option changes, so a new condition for a control belongs here.
void DecryptionKeyStep::Refresh() {
  const bool cipher = keyId_ != 0;
  key_->field()->setEnabled(cipher);
  // Without a cipher KeyLength() is 0, so the disabled field holds no text either.
  key_->field()->setMaxLength(static_cast<int>(KeyLength()));
  hex_->setEnabled(cipher && context_.hexEntry);
  default_->setEnabled(cipher && LoggedIn());
  passes_->SetEnabled(wipe_->box()->isChecked());
}

void DecryptionKeyStep::HexKey() {
  // The test of keyId_ comes first, so the hexadecimal entry never opens without a cipher. The
  // focus moves on to Next only when a key was taken.
  if (keyId_ != 0 && EnterHexKey(this, context_.hexEntry, *key_, keyId_, KeyLength())) nextButton()->setFocus();
}

void DecryptionKeyStep::DefaultKey() {
  // The state of the button dates from the last Refresh, so both conditions are asked again here.
  if (keyId_ == 0 || !LoggedIn()) return;
  key_->SetChosenHex(StoredDefaultKey(*context_.settings, keyId_).view(), KeyLength());
  nextButton()->setFocus();
}

void DecryptionKeyStep::Login() {
  if (LoggedIn() || !context_.login) return;
  if (!context_.login(this)) return;
  // Reached only after a successful login. Anything typed before it is dropped, and the Refresh at
  // the end of Load can now enable the default key button.
  key_->Clear();
  Load();
}

void DecryptionKeyStep::Store() { passes_->Store(); }

// Leaves in keyHex_ the key that OpenNext hands to the job, so it has to run before OpenNext. With
// confirmation switched on, the result is that of the second entry.
bool DecryptionKeyStep::Validate() {
  // Emptied first, so that no key from an earlier attempt remains when the entries have no cipher.
  keyHex_ = SecretBuffer();
  if (keyId_ == 0) return true;
  keyHex_ = key_->KeyHex(KeyLength());
  if (!settings_.confirmPassword) return true;
  return ConfirmWizardKey(this, keyHex_.view(), keyId_, LoggedIn(), *context_.settings, context_.hexEntry);
}

int DecryptionKeyStep::OpenNext() {
  // The page's worker keeps a reference to this object, which works because the page runs modally
  // and returns before the object goes out of scope.
  DecryptionJobInput input;
  input.jobList = &context_.jobList;
  input.settings = &settings_;
  input.log = context_.log;
  input.logPath = context_.logPath;
  input.keyHex = std::string(keyHex_.view());
  // The job has its own copy by now, which the destructor of `input` wipes; the member is emptied
  // before the job starts.
  keyHex_ = SecretBuffer();
  // A job that failed comes back here, so that another key can be tried, with the counts it started from.
  const KeepSelectedCounts counts;
  // Only a result of 1 ends the wizard; any other value returns to this step.
  return RunDecryptionJobPage(this, input) == 1 ? kCloseChain : kStepBack;
}

// Prepares the step for another attempt: the key must be entered again, while the options are
// shown as the running settings now hold them.
void DecryptionKeyStep::Returned() {
  key_->Clear();
  Load();
  key_->field()->setFocus();
}

void DecryptionKeyStep::FillContextMenu(QMenu* menu) {
  const bool cipher = keyId_ != 0;
  logging_->AddMenu(menu, QStringLiteral("Logging"), {{"Log Nothing", 170}, {"Summary Only", 171}, {"Full Status", 172}});
  threads_->AddMenu(menu, QStringLiteral("Threading"),
                    {{"Lowest Priority", 173}, {"Normal Priority", 174}, {"Highest Priority", 175}});
  wipe_->AddEntry(menu, QStringLiteral("&Wipe On Success"), kWipeBox);
  confirm_->AddEntry(menu, QStringLiteral("C&onfirm Password"), kConfirmBox)->setEnabled(cipher);
  for (size_t i = 0; i < attributes_.size(); ++i) {
    AddCheckEntry(menu, QString::fromLatin1(kAttributeBoxes[i].menu), attributes_[i])
        ->setObjectName(CommandName(kAttributeBoxes[i].id));
  }
  QMenu* password = menu->addMenu(QStringLiteral("Password"));
  // Without a cipher the whole submenu is disabled, in line with the key controls that Refresh
  // disables.
  password->setEnabled(cipher);
  AddButtonEntry(password, QStringLiteral("&Hex"), hex_);
  // The login is asked again when the menu is built, so the entry does not depend on when Refresh
  // last ran.
  AddButtonEntry(password, QStringLiteral("&Default"), default_)->setEnabled(cipher && LoggedIn());
  menu->addSeparator();
  AddStepEntries(menu);
  QAction* login = menu->addAction(QStringLiteral("Login"), this, &DecryptionKeyStep::Login);
  login->setObjectName(CommandName(kLoginCommand));
  // Once logged in the entry is disabled, as Login() would return without doing anything.
  login->setEnabled(!LoggedIn());
}

}  // namespace tessaro::ui
