#pragma once
// "View Logfile" (dialog 300): the settings frame with the one "&View" tab, the page of the log's
// settings. "Appl&y" closes it.

#include <memory>

#include "log/ui/log_view_page.h"
#include "settings/ui/settings_dialog.h"

namespace tessaro::ui {

std::unique_ptr<SettingsDialog> MakeLogViewDialog(QWidget* owner, SettingsModel& model, LogViewHooks hooks,
                                                  SettingsDialogHooks dialogHooks);

}  // namespace tessaro::ui
