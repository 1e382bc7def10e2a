#include "keys/ui/login_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "keys/login_change.h"
#include "keys/password_policy.h"
#include "keys/ui/settings_writes.h"
#include "log/program_log.h"
#include "settings/settings_model.h"
#include "settings/stored_keys.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/option_widgets.h"
#include "widgets/secret_field.h"
#include "widgets/wait_cursor.h"

namespace tessaro::ui {
namespace {

constexpr int kMaxRuleCount = 24;

QLineEdit* PasswordField(QWidget* parent, const QString& name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setEchoMode(QLineEdit::Password);
  field->setMaxLength(static_cast<int>(kLoginPasswordMaxChars));
  return field;
}

// A count that only its arrows change.
QSpinBox* CountBox(QWidget* parent, const QString& name, int minimum) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(minimum, kMaxRuleCount);
  if (auto* text = box->findChild<QLineEdit*>()) text->setReadOnly(true);
  return box;
}

}  // namespace

LoginPage::LoginPage(QWidget* parent, SettingsModel& model)
    : SettingsPage(parent), model_(model), copy_(model.running().passwords) {
  setObjectName(QStringLiteral("loginPage"));
  const PasswordPolicy& builtIn = model_.builtIn().passwords;
  constexpr bool kOnSave = false;
  oldPassword_ = PasswordField(this, QStringLiteral("oldPassword"));
  newPassword_ = PasswordField(this, QStringLiteral("newPassword"));
  confirmation_ = PasswordField(this, QStringLiteral("confirmation"));
  needsMinLen_ = new CheckOption(this, 0, QStringLiteral("&Password must contain at least"), &copy_.needsMinLen,
                                 builtIn.needsMinLen, kOnSave);
  needsMinLen_->box()->setObjectName(QStringLiteral("needsMinLen"));
  minKeyLen_ = CountBox(this, QStringLiteral("minKeyLen"), 1);
  SetControlName(minKeyLen_, QStringLiteral("Minimum number of characters"));
  needsSpecial_ = new CheckOption(this, 0, QStringLiteral("Password must contain at &least  "),
                                  &copy_.needsSpecialChars, builtIn.needsSpecialChars, kOnSave);
  needsSpecial_->box()->setObjectName(QStringLiteral("needsSpecialChars"));
  minSpecial_ = CountBox(this, QStringLiteral("minSpecialChars"), 0);
  SetControlName(minSpecial_, QStringLiteral("Minimum number of non-alphabetical characters"));
  change_ = NewButton(QStringLiteral(" C&hange "), this);
  SetStandardWidth(change_);

  auto* grid = new QGridLayout;
  const QString labels[] = {QStringLiteral("&Old Password:"), QStringLiteral("&New Password:"),
                            QStringLiteral("Confirmat&ion:")};
  QLineEdit* fields[] = {oldPassword_, newPassword_, confirmation_};
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(NewLabelFor(labels[row], fields[row]), row, 0);
    grid->addWidget(fields[row], row, 1, 1, 3);
  }
  grid->addWidget(needsMinLen_->box(), 3, 0);
  grid->addWidget(minKeyLen_, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("character(s)"), this), 3, 2, 1, 2);
  grid->addWidget(needsSpecial_->box(), 4, 0);
  grid->addWidget(minSpecial_, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("non-alphabetical character(s)"), this), 4, 2, 1, 2);
  grid->setColumnStretch(3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(change_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addStretch();

  Load();
  for (CheckOption* option : {needsMinLen_, needsSpecial_}) connect(option, &BoundOption::changed, this, &LoginPage::Refresh);
  connect(change_, &QPushButton::clicked, this, &LoginPage::Change);
}

LoginPage::~LoginPage() {
  for (QLineEdit* field : {oldPassword_, newPassword_, confirmation_}) ClearSecretField(field);
}

void LoginPage::Load() {
  needsMinLen_->Load();
  needsSpecial_->Load();
  minKeyLen_->setValue(static_cast<int>(copy_.minKeyLen));
  minSpecial_->setValue(static_cast<int>(copy_.minSpecialChars));
  Refresh();
}

void LoginPage::StoreFields() {
  needsMinLen_->Store();
  needsSpecial_->Store();
  copy_.minKeyLen = static_cast<uint32_t>(minKeyLen_->value());
  copy_.minSpecialChars = static_cast<uint32_t>(minSpecial_->value());
}

void LoginPage::Refresh() {
  minKeyLen_->setEnabled(needsMinLen_->box()->isChecked());
  minSpecial_->setEnabled(needsSpecial_->box()->isChecked());
}

void LoginPage::Defaults() {
  needsMinLen_->ShowDefault();
  needsSpecial_->ShowDefault();
  const PasswordPolicy& builtIn = model_.builtIn().passwords;
  minKeyLen_->setValue(static_cast<int>(builtIn.minKeyLen));
  minSpecial_->setValue(static_cast<int>(builtIn.minSpecialChars));
  Refresh();
}

bool LoginPage::Save() {
  StoreFields();
  PasswordPolicy& running = model_.running().passwords;
  GuiOwner owner(this);
  return StoreNumbers(model_, &owner, kPasswordsSection,
                      {{"Needs min Len", copy_.needsMinLen, &running.needsMinLen},
                       {"Min Key Len", copy_.minKeyLen, &running.minKeyLen},
                       {"Needs special Chars", copy_.needsSpecialChars, &running.needsSpecialChars},
                       {"Min special Chars", copy_.minSpecialChars, &running.minSpecialChars}},
                      RunningUpdate::AllAfterEveryWrite) != 0;
}

bool LoginPage::Apply() {
  Commit();
  return true;
}

void LoginPage::Commit() {
  StoreFields();
  model_.running().passwords = copy_;
}

void LoginPage::Reload() {
  copy_ = model_.running().passwords;
  Load();
}

void LoginPage::Change() {
  // The rules as shown, not yet applied.
  StoreFields();
  const SecretBuffer oldPassword = ReadSecretField(oldPassword_);
  const SecretBuffer newPassword = ReadSecretField(newPassword_);
  const SecretBuffer confirmation = ReadSecretField(confirmation_);
  SecretBuffer protectionKey;
  LoginChangeField focus = LoginChangeField::None;
  GuiOwner owner(this);
  int changed = 0;
  {
    // Deriving the new login's key is slow on purpose.
    const WaitCursor wait;
    changed = ChangeLoginPassword(&owner, ProgramLog(), {oldPassword.view(), newPassword.view(), confirmation.view(), copy_},
                                  &protectionKey, &focus);
  }
  if (changed) {
    model_.SetRunningProtectionKey(std::move(protectionKey));
    for (QLineEdit* field : {oldPassword_, newPassword_, confirmation_}) ClearSecretField(field);
    return;
  }
  QLineEdit* const focusField[] = {nullptr, oldPassword_, newPassword_, confirmation_};
  if (QLineEdit* field = focusField[static_cast<int>(focus)]) {
    field->setFocus();
    field->selectAll();
  }
}

void LoginPage::FillContextMenu(QMenu* menu) {
  needsMinLen_->AddEntry(menu, QStringLiteral("Enforce min number of chars"));
  needsSpecial_->AddEntry(menu, QStringLiteral("Enforce min non-alpha chars"));
  AddButtonEntry(menu, QStringLiteral("Change"), change_);
  menu->addSeparator();
}

}  // namespace tessaro::ui
