/*
 * Opens the log view modally, with its default hooks plus the login hooks of the settings dialogs.
 */
#include "shell/view_dialogs.h"

#include "log/ui/log_view_dialog.h"
#include "shell/settings_dialogs.h"

namespace tessaro::ui {

int RunLogViewDialog(QWidget* owner, SettingsModel& model) {
  return MakeLogViewDialog(owner, model, DefaultLogViewHooks(), SettingsHooks(model, owner))->exec();
}

}  // namespace tessaro::ui
