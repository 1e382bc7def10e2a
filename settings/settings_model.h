#pragma once
// The life of the settings in a run: the built-in defaults (constants plus what start-up computes),
// the running settings every other part reads, the first-run check and set-up, the login-dependent
// load at start-up, and the logged-in state that gates every write of settings.
//
// Operations return 1 on success and 0 on failure and take the main window's owner for their boxes.
// They run on the user-interface thread; IsLoggedIn() may be read from any thread.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/secure_wipe.h"
#include "selection/filter.h"
#include "selection/filter_registry.h"
#include "settings/login_hooks.h"
#include "settings/settings_record.h"
#include "settings/settings_table.h"

namespace tessaro {

class UiSink;

// The first-run mutex: "Software/Halvorn GmbH/Tessaro for Windows 98/CurrentVersion/PerUser".
std::string FirstRunMutexName();

class SettingsModel {
 public:
  // `filter` is the running filter the filter sections load into (CurrentFilter in the program).
  explicit SettingsModel(FilterSet* filter = &CurrentFilter);
  SettingsModel(const SettingsModel&) = delete;
  SettingsModel& operator=(const SettingsModel&) = delete;

  // Set before PrepareDefaults, which takes the built-in default keys from them.
  void SetLoginHooks(LoginHooks hooks) { hooks_ = std::move(hooks); }

  // Start-up defaults, before CheckFirstRun: records the program path and start folder, computes the
  // default paths and folders, makes the filter's defaults as of `context.now`, takes the built-in
  // default keys from the hooks, and sets the running settings and filter to these defaults.
  void PrepareDefaults(UiSink* owner, const StartupContext& context);

  const StartupContext& startup() const { return startup_; }
  const Settings& builtIn() const { return builtIn_; }
  const FilterSet& builtInFilter() const { return builtInFilter_; }
  Settings& running() { return running_; }
  const Settings& running() const { return running_; }

  bool IsLoggedIn() const { return loggedIn_; }
  bool IsFirstRun() const { return firstRun_; }
  // The running protection key (what the stored keys are enciphered with) of the current login or first-run
  // choice; empty before either.
  const SecretBuffer& runningProtectionKey() const { return runningKey_; }
  // After a login password change the new password's key becomes the running one.
  void SetRunningProtectionKey(SecretBuffer key) { runningKey_ = std::move(key); }
  // The stored login read at start-up (and again by each Login), against which the password verifies.
  const StoredLogin& storedLogin() const { return storedLogin_; }

  // Detects a first run under the first-run mutex and then runs InstallDefaults.
  int CheckFirstRun(UiSink* owner);
  // Asks for the login password and writes every default, then registers the archive file type.
  int InstallDefaults(UiSink* owner);
  // Reads the stored verifier, asks for the login password unless this is the first run, and fills
  // the running settings from the registry (logged in) or from the built-in defaults (not).
  int LoginAndLoadSettings(UiSink* owner);
  // Fills the running settings and filter from the registry. A value that cannot be read is reported
  // (2037) and takes its default; a section that cannot be opened, or a stored key that cannot be
  // decoded, ends the load with 0.
  int LoadSettings(UiSink* owner);
  // Copies the built-in defaults (not the filter) into the running settings.
  int UseDefaultSettings(UiSink* owner);
  // The "Login" command of the dialogs: clears the logged-in state, reads the stored login again (a
  // password change or another instance may have replaced it), asks for the password and, when it
  // verifies, loads the stored settings. 1 when logged in and loaded.
  int Login(UiSink* owner);

  // Writes one value of a settings section to the registry, only while logged in: not logged in, it
  // writes nothing and returns 0 without a message. A value of the settings table must have the table's
  // type (else message 2035).
  int StoreSettingText(UiSink* owner, std::string_view section, std::string_view name, std::string_view text);
  int StoreSettingNumber(UiSink* owner, std::string_view section, std::string_view name, uint32_t number);
  int StoreSettingBinary(UiSink* owner, std::string_view section, std::string_view name, std::span<const uint8_t> data);
  // One value of the filter sections, by the type its data has; the same rules.
  int StoreFilterValue(UiSink* owner, const FilterRegistryValue& value);

 private:
  int WriteDefaultSections(UiSink* owner, const StoredLogin& login);
  int ReadLogin(UiSink* owner);
  // Asks for the login password against the stored login; sets the running key and the logged-in
  // state when it verifies.
  void AskLoginPassword(UiSink* owner);
  int LoadTableSection(UiSink* owner, std::string_view section);
  int LoadStoredKeys(UiSink* owner);
  int LoadFilterSections(UiSink* owner);
  // 1 when a write of `type` to the value may go ahead; 0 when not logged in (silently) or when the
  // table gives the value another type (after message 2035).
  int CheckSettingWrite(UiSink* owner, std::string_view section, std::string_view name, RegType type);

  FilterSet* filter_;
  LoginHooks hooks_;
  StartupContext startup_;
  Settings builtIn_;
  Settings running_;
  FilterSet builtInFilter_;
  std::atomic<bool> loggedIn_{false};
  bool firstRun_ = false;
  SecretBuffer runningKey_;
  StoredLogin storedLogin_;
};

// The program's one model, with CurrentFilter as its filter.
SettingsModel& AppSettings();
// Shorthand for AppSettings().running(): the settings every part reads.
inline Settings& RunningSettings() { return AppSettings().running(); }
inline bool IsLoggedIn() { return AppSettings().IsLoggedIn(); }
// The log file of the run as every page shows it and the log is merged to: the running "LogFile", a
// relative name taken in the state folder.
inline std::string RunLogPath() {
  return ProgramFilePath(AppSettings().startup().stateFolder, RunningSettings().general.logFile);
}

inline int CheckFirstRun(UiSink* owner) { return AppSettings().CheckFirstRun(owner); }
inline int InstallDefaults(UiSink* owner) { return AppSettings().InstallDefaults(owner); }
inline int LoginAndLoadSettings(UiSink* owner) { return AppSettings().LoginAndLoadSettings(owner); }
inline int LoadSettings(UiSink* owner) { return AppSettings().LoadSettings(owner); }
inline int UseDefaultSettings(UiSink* owner) { return AppSettings().UseDefaultSettings(owner); }

// Whether the user has administrator rights (the superuser). The file-type registration does not
// depend on it here: it goes to the user's own data folder.
bool IsAdministrator();

}  // namespace tessaro
