#pragma once
// The frame of a settings dialog: a tab control whose current tab shows one page, and the buttons
// "&Defaults", "&Cancel", "&Save" and "Appl&y" that send their command to that page. Only the current
// page exists: leaving a tab commits its page into the running settings and destroys it.

#include <QString>

#include <functional>
#include <vector>

#include "settings/ui/settings_page.h"
#include "widgets/tessaro_dialog.h"

class QPushButton;
class QTabWidget;

namespace tessaro::ui {

struct SettingsDialogHooks {
  // Whether the user is logged in now: "&Save" is enabled, "Login" disabled, only then.
  std::function<bool()> isLoggedIn;
  // "Login": asks for the login password and loads the stored settings; true when the user is now
  // logged in with the settings loaded.
  std::function<bool()> logIn;
  // "Appl&y" closes the dialog even when the page's check fails.
  bool applyAlwaysCloses = false;
};

class SettingsDialog : public TessaroDialog {
  Q_OBJECT
 public:
  // The command numbers of the frame's buttons and of its "Login" entry.
  static constexpr int kDefaultsButton = 2979;
  static constexpr int kSaveButton = 2996;
  static constexpr int kLoginCommand = 2965;

  SettingsDialog(QWidget* owner, const QString& caption, std::vector<SettingsTab> tabs, SettingsDialogHooks hooks);

  SettingsPage* currentPage() const { return page_; }
  QTabWidget* tabs() const { return tabs_; }
  QPushButton* defaultsButton() const { return defaults_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* applyButton() const { return apply_; }

  // "Login": logs in and then reloads the current page and enables "&Save".
  void LogIn();

 protected:
  void FillContextMenu(QMenu* menu) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTab(int tab);
  void Apply();
  void Save();
  void RefreshLoginState();
  bool LoggedIn() const;

  std::vector<SettingsTab> tabList_;
  SettingsDialogHooks hooks_;
  QTabWidget* tabs_;
  std::vector<QWidget*> holders_;
  SettingsPage* page_ = nullptr;
  QPushButton* defaults_;
  QPushButton* cancel_;
  QPushButton* save_;
  QPushButton* apply_;
};

}  // namespace tessaro::ui
