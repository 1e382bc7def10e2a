#pragma once
// The "&Login" page of "View Login Password": the login password change (old password, new password
// and its confirmation, " Change ") and the password rules it applies as shown: a minimum length and a
// minimum number of non-alphabetical characters. Save writes the four rule values.

#include "settings/ui/bound_settings_page.h"

class QLineEdit;
class QPushButton;

namespace tessaro {
class SettingsModel;
}

namespace tessaro::ui {

class CheckOption;
class CountOption;

class LoginPage : public BoundSettingsPage {
  Q_OBJECT
 public:
  LoginPage(QWidget* parent, SettingsModel& model);
  ~LoginPage() override;

  void FillContextMenu(QMenu* menu) override;

 protected:
  void Refresh() override;

 private:
  void Change();

  QLineEdit* oldPassword_;
  QLineEdit* newPassword_;
  QLineEdit* confirmation_;
  CheckOption* needsMinLen_;
  CountOption* minKeyLen_;
  CheckOption* needsSpecial_;
  CountOption* minSpecial_;
  QPushButton* change_;
};

}  // namespace tessaro::ui
