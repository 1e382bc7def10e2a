#pragma once
// The dialogs of the View tab page over the program's settings model.

class QWidget;

namespace tessaro {
class SettingsModel;
}

namespace tessaro::ui {

// "View Logfile" with the desktop's editor and lp; the result of exec().
int RunLogViewDialog(QWidget* owner, SettingsModel& model);

}  // namespace tessaro::ui
