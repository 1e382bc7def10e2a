#pragma once
// The "&Login" page of "View Login Password": the login password change (old password, new password
// and its confirmation, " Change ") and the password rules it applies as shown: a minimum length and a
// minimum number of non-alphabetical characters. Save writes the four rule values.

#include "settings/settings_record.h"
#include "settings/ui/settings_page.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tessaro {
class SettingsModel;
}

namespace tessaro::ui {

class CheckOption;

class LoginPage : public SettingsPage {
  Q_OBJECT
 public:
  LoginPage(QWidget* parent, SettingsModel& model);
  ~LoginPage() override;

  void Defaults() override;
  bool Save() override;
  bool Apply() override;
  void Commit() override;
  void Reload() override;
  void FillContextMenu(QMenu* menu) override;

 private:
  void Load();
  void StoreFields();
  void Refresh();
  void Change();

  SettingsModel& model_;
  PasswordPolicy copy_;  // the working copy
  QLineEdit* oldPassword_;
  QLineEdit* newPassword_;
  QLineEdit* confirmation_;
  CheckOption* needsMinLen_;
  QSpinBox* minKeyLen_;
  CheckOption* needsSpecial_;
  QSpinBox* minSpecial_;
  QPushButton* change_;
};

}  // namespace tessaro::ui
