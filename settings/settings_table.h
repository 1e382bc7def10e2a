#pragma once
// Every value of the sections "General", "Encryption", "Decryption", "Wipe" and the password policy of
// "Passwords": its section, its exact name, its type and where it lives in the Settings record, in the
// order the first-run set-up writes them. The settings load reads some sections in another order
// (SettingsInLoadOrder). Lookups by name are exact: names differ in case between sections.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_time.h"
#include "settings/registry_db.h"
#include "settings/settings_record.h"

namespace tessaro {

struct SettingDef {
  std::string_view section;
  std::string_view name;
  std::string* (*text)(Settings&) = nullptr;  // set for text values
  uint32_t* (*number)(Settings&) = nullptr;   // set for numbers and flags
  RegType type() const { return text ? RegType::Text : RegType::Number; }
};

inline constexpr std::string_view kGeneralSection = "General";
inline constexpr std::string_view kEncryptionSection = "Encryption";
inline constexpr std::string_view kDecryptionSection = "Decryption";
inline constexpr std::string_view kWipeSection = "Wipe";
inline constexpr std::string_view kUnInstallSection = "UnInstall";
inline constexpr std::string_view kInstalledValue = "Installed";

std::span<const SettingDef> SettingsTable();
// Null for a name that is not in the table.
const SettingDef* FindSetting(std::string_view section, std::string_view name);
std::vector<const SettingDef*> SettingsInWriteOrder(std::string_view section);
std::vector<const SettingDef*> SettingsInLoadOrder(std::string_view section);

// What start-up records before the defaults are computed.
struct StartupContext {
  std::string programPath;  // full path of the running program
  std::string startFolder;  // the current folder at start-up
  std::string tempFolder;   // the system temporary folder
  FileTime now = 0;         // UTC, for the date filter's defaults
  std::string stateFolder;  // where the program keeps its own files (ProgramStateFolder)
};

// The folder of the program's own files (its log and list files): "tessaro" in the user's state
// folder, so that a program started from a desktop menu does not litter the folder it started in.
std::string ProgramStateFolder();

// A file the program keeps for itself: an absolute `name` as it is, a relative one in `stateFolder`.
std::string ProgramFilePath(const std::string& stateFolder, std::string_view name);

// Reads the running program's path, the current folder, the system temporary folder and the time;
// nothing (errno set) when one of them cannot be read. Creates the state folder (0700) when it is
// missing; one that cannot be made is not fatal here: the log's merge at exit reports it.
std::optional<StartupContext> ReadStartupContext();

// `name` in `folder`: the relative default file names made absolute.
std::string PathInFolder(const std::string& folder, std::string_view name);

// Fills the computed defaults of `settings`: the program's own files (log and list files) in the state
// folder, the key file and the archive name in the start-up folder, the "Output Folder" and
// "Add Folder" values, and the temporary folders.
void ApplyStartupDefaults(const StartupContext& context, Settings* settings);

}  // namespace tessaro
