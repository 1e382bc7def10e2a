#pragma once
// The settings dialogs of the Settings tab page: which tabs each has, and how they open over the
// program's settings model.

#include <vector>

#include "settings/ui/settings_dialog.h"

class QWidget;

namespace tessaro {
class SettingsModel;
}

namespace tessaro::ui {

std::vector<SettingsTab> EncryptionSettingsTabs(SettingsModel& model);
std::vector<SettingsTab> DecryptionSettingsTabs(SettingsModel& model);
std::vector<SettingsTab> WipeSettingsTabs(SettingsModel& model);

// "Save" while logged in; "Login" asks for the login password and loads the stored settings.
SettingsDialogHooks SettingsHooks(SettingsModel& model, QWidget* owner);

// Runs the dialog modally; the result of exec().
int RunEncryptionSettings(QWidget* owner, SettingsModel& model);
int RunDecryptionSettings(QWidget* owner, SettingsModel& model);
int RunWipeSettings(QWidget* owner, SettingsModel& model);

}  // namespace tessaro::ui
