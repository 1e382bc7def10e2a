/*
 * Changes the login password under the rules shown on the page and binds those four rules to the
 * settings. The constructor ties each check box and count to a named value through Bind, and
 * Refresh enables a count only while its check box is set. Change first stores the rules into the
 * working settings, then hands them with the three passwords to ChangeLoginPassword. On success
 * the model receives the new protection key and the fields are emptied; on failure the focus goes
 * to the field the check names.
 */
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

// Upper end of both counts: the minimum length runs from 1 to 24, the number of non-alphabetical
// characters from 0 to 24.
constexpr int kMaxRuleCount = 24;

QLineEdit* PasswordField(QWidget* parent, const QString& name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setEchoMode(QLineEdit::Password);
  field->setMaxLength(static_cast<int>(kLoginPasswordMaxChars));
  return field;
}

}  // namespace

LoginPage::LoginPage(QWidget* parent, SettingsModel& model)
    : BoundSettingsPage(parent, model, kPasswordsSection,
                        {"Needs min Len", "Min Key Len", "Needs special Chars", "Min special Chars"}) {
  setObjectName(QStringLiteral("loginPage"));
  // Makes the options hold a change back instead of writing it at once, which is why Change has to
  // call Store before it reads the rules.
  constexpr bool kOnSave = false;
  oldPassword_ = PasswordField(this, QStringLiteral("oldPassword"));
  newPassword_ = PasswordField(this, QStringLiteral("newPassword"));
  confirmation_ = PasswordField(this, QStringLiteral("confirmation"));
  auto rule = [this](const char* text, std::string_view name, const char* objectName) {
    // The names used with this helper and the next are the same strings as in the list given to
    // the base class; keep both places in step.
    auto* option = Bind(new CheckOption(this, 0, QString::fromUtf8(text), Number(name), BuiltInNumber(name), kOnSave));
    option->box()->setObjectName(QString::fromLatin1(objectName));
    connect(option, &BoundOption::changed, this, &LoginPage::Refresh);
    return option;
  };
  auto count = [this](int minimum, std::string_view name, const char* objectName, const char* accessibleName) {
    auto* option = Bind(new CountOption(this, minimum, kMaxRuleCount, Number(name), BuiltInNumber(name), kOnSave));
    option->box()->setObjectName(QString::fromLatin1(objectName));
    SetControlName(option->box(), QString::fromLatin1(accessibleName));
    return option;
  };
  needsMinLen_ = rule("&Password must contain at least", "Needs min Len", "needsMinLen");
  minKeyLen_ = count(1, "Min Key Len", "minKeyLen", "Minimum number of characters");
  needsSpecial_ = rule("Password must contain at &least  ", "Needs special Chars", "needsSpecialChars");
  minSpecial_ = count(0, "Min special Chars", "minSpecialChars", "Minimum number of non-alphabetical characters");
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
  grid->addWidget(minKeyLen_->box(), 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("character(s)"), this), 3, 2, 1, 2);
  grid->addWidget(needsSpecial_->box(), 4, 0);
  grid->addWidget(minSpecial_->box(), 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("non-alphabetical character(s)"), this), 4, 2, 1, 2);
  grid->setColumnStretch(3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(change_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addStretch();

  // Refresh reads all four options, so it can run only once they have all been created.
  Refresh();
  connect(change_, &QPushButton::clicked, this, &LoginPage::Change);
}

LoginPage::~LoginPage() {
  for (QLineEdit* field : {oldPassword_, newPassword_, confirmation_}) ClearSecretField(field);
}

void LoginPage::Refresh() {
  // A disabled count keeps its number, and Change still stores it; whether the rule applies is
  // told by the check box value.
  minKeyLen_->box()->setEnabled(needsMinLen_->box()->isChecked());
  minSpecial_->box()->setEnabled(needsSpecial_->box()->isChecked());
}

void LoginPage::Change() {
  // The rules as shown, not yet applied.
  for (CheckOption* option : {needsMinLen_, needsSpecial_}) option->Store();
  for (CountOption* option : {minKeyLen_, minSpecial_}) option->Store();
  // Copied after the Store calls, so it holds what the page shows even if nothing has been saved
  // or applied.
  const PasswordPolicy rules = working().passwords;
  const SecretBuffer oldPassword = ReadSecretField(oldPassword_);
  const SecretBuffer newPassword = ReadSecretField(newPassword_);
  const SecretBuffer confirmation = ReadSecretField(confirmation_);
  SecretBuffer protectionKey;
  // Stays None unless the check names a field, and then the focus does not move.
  LoginChangeField focus = LoginChangeField::None;
  GuiOwner owner(this);
  int changed = 0;
  {
    // Deriving the new login's key is slow on purpose.
    const WaitCursor wait;
    // The views point into the three buffers above, which have to live until the call returns. The
    // enclosing block ends the wait cursor before the result is handled.
    changed = ChangeLoginPassword(&owner, ProgramLog(), {oldPassword.view(), newPassword.view(), confirmation.view(), rules},
                                  &protectionKey, &focus);
  }
  if (changed) {
    // The run continues with the key of the new login. KeysPage::Save takes it from the model, so
    // a key stored later is protected under the new password.
    model().SetRunningProtectionKey(std::move(protectionKey));
    // Emptied only on success; after a refusal the passwords stay for another try.
    for (QLineEdit* field : {oldPassword_, newPassword_, confirmation_}) ClearSecretField(field);
    return;
  }
  // Indexed by the value of LoginChangeField: 0 gives no field, 1 the old password, 2 the new one
  // and 3 the confirmation. A change in the order of that enum has to be repeated here.
  QLineEdit* const focusField[] = {nullptr, oldPassword_, newPassword_, confirmation_};
  if (QLineEdit* field = focusField[static_cast<int>(focus)]) {
    field->setFocus();
    // Selected in full, so that typing replaces the refused password.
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
