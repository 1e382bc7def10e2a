/*
 * Passes a merge's chosen file name to the settings model, whose StoreSettingText does the login
 * check; the result is dropped.
 */
#include "settings/settings_log_path.h"

#include "settings/settings_model.h"

namespace tessaro {

void SettingsLogPath::Store(std::string_view section, std::string_view valueName, const std::string& path) {
  AppSettings().StoreSettingText(owner_, section, valueName, path);
}

LogPathSetting* WhileLoggedIn(SettingsLogPath* setting) { return IsLoggedIn() ? setting : nullptr; }

}  // namespace tessaro
