#pragma once
// The "&View" page of the View Logfile dialog: the log file's path with Browse, the size limit with its
// up-down, "View" (the log in the desktop's text editor) and "Print" (the run's working copy through
// lp). It edits "LogFile", "Limit LogFile Size" and "Maximal LogFile Size" of "General" on a copy of
// the running settings.

#include <QString>
#include <QUrl>

#include <functional>
#include <string>

#include "settings/ui/bound_settings_page.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace tessaro {
class SettingsModel;
}

namespace tessaro::ui {

class CheckOption;
class PathOption;

// What the page starts outside the program. DefaultLogViewHooks() gives the desktop's; tests replace
// them.
struct LogViewHooks {
  // Opens a file in the desktop's application for its type (QDesktopServices::openUrl).
  std::function<bool(const QUrl&)> openUrl;
  // The print command (lp); empty when there is none, and "Print" is then disabled.
  QString printProgram;
  // The working copy of the run's log; empty while no log is open.
  std::function<std::string()> workingCopy;
};
LogViewHooks DefaultLogViewHooks();

class LogViewPage : public BoundSettingsPage {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 301;
  static constexpr int kMinSize = 50;  // KiB
  static constexpr int kMaxSize = 32767;

  LogViewPage(QWidget* parent, SettingsModel& model, LogViewHooks hooks);

  void Defaults() override;
  void Reload() override;
  void FillContextMenu(QMenu* menu) override;

  QPushButton* printButton() const { return print_; }
  QSpinBox* sizeField() const { return size_; }

 protected:
  void Refresh() override;
  void ReadExtra() override;

 private:
  // The up-down shows the working copy's size.
  void LoadSize();
  void ViewLog();
  void PrintLog();

  LogViewHooks hooks_;
  PathOption* path_;
  CheckOption* limit_;
  QSpinBox* size_;
  QPushButton* print_;
  QPushButton* view_;
};

}  // namespace tessaro::ui
