#pragma once
// The settings of the program, one record per registry section. Member initialisers are the built-in
// constant defaults; the paths and folders that start-up computes are filled by the settings model
// (settings/settings_model.h). Flags are numbers 0 or 1. The filter sections live in the filter record
// (selection/filter.h), the stored default keys in `defaultKeys`.

#include <array>
#include <cstdint>
#include <string>

#include "platform/secure_wipe.h"
#include "settings/stored_keys.h"

namespace tessaro {

struct GeneralSettings {
  std::string keyFile;                  // "KSV98.KEY" in the start-up folder
  std::string logFile;                  // "KSV98.LOG" in the state folder
  uint32_t maximalLogFileSize = 32767;  // KiB
  uint32_t limitLogFileSize = 0;
  std::string sendmailProgram;  // a sendmail-compatible program; empty: found on PATH or in /usr/sbin
  std::string updateServer = "https://www.halvorn.de";  // where the update information is fetched
};

struct EncryptionSettings {
  std::string extensionName = "ksv98";
  std::string archiveName;      // "archive.ksv98" in the start-up folder
  std::string addFolder;        // the start-up folder
  std::string temporaryFolder;  // the system temporary folder
  std::string listFile;         // "KSV98.ENC" in the state folder
  uint32_t outputMode = 1;
  uint32_t loggingLevel = 1;
  uint32_t encryptionType = 3;
  uint32_t encryptionMode = 1;
  uint32_t encryptionOrder = 1;
  uint32_t compressionType = 1;
  uint32_t threadLevel = 2;
  uint32_t wipeOnSuccess = 0;
  uint32_t wipePasses = 3;
  uint32_t writeZerosAtLastPass = 1;
  uint32_t confirmPassword = 1;
  uint32_t modeReplace = 0;
  uint32_t modeOverwrite = 0;
  uint32_t sortListView = 1;
  uint32_t applyFilter = 1;
  uint32_t recurseFolder = 1;
  uint32_t showKey = 0;
  uint32_t confirmCancel = 1;
  uint32_t confirmWipe = 1;
  uint32_t wipeSubfolder = 0;
  uint32_t attributesWipe = 0;
  uint32_t loadList = 0;
  uint32_t saveLastAddFolder = 1;
  uint32_t convertToSfx = 1;
};

struct DecryptionSettings {
  std::string outputFolder;     // the start-up folder
  std::string addFolder;        // the start-up folder
  std::string temporaryFolder;  // the system temporary folder
  std::string listFile;         // "KSV98.DEC" in the state folder
  uint32_t createFolder = 0;
  uint32_t restoreFileTime = 0;
  uint32_t modeOverWrite = 0;
  uint32_t loggingLevel = 1;
  uint32_t threadLevel = 2;
  uint32_t wipeOnSuccess = 0;
  uint32_t wipePasses = 3;
  uint32_t writeZerosAtLastPass = 1;
  uint32_t confirmPassword = 0;
  uint32_t restoreAttributes = 7;
  uint32_t sortListView = 1;
  uint32_t applyFilter = 1;
  uint32_t recurseFolder = 1;
  uint32_t showKey = 0;
  uint32_t confirmCancel = 1;
  uint32_t confirmWipe = 1;
  uint32_t wipeSubfolder = 0;
  uint32_t attributesWipe = 0;
  uint32_t loadList = 1;
  uint32_t saveLastAddFolder = 1;
  uint32_t saveLastOutputFolder = 1;
};

struct WipeSettings {
  std::string listFile;   // "KSV98.WIP" in the state folder
  std::string addFolder;  // the start-up folder
  uint32_t loggingLevel = 1;
  uint32_t threadLevel = 2;
  uint32_t wipePasses = 5;
  uint32_t writeZerosAtLastPass = 1;
  uint32_t confirmWipe = 1;
  uint32_t wipeSubFolder = 0;
  uint32_t attributesWipe = 0;
  uint32_t sortListView = 1;
  uint32_t applyFilter = 1;
  uint32_t recurseSubFolder = 1;
  uint32_t confirmCancel = 1;
  uint32_t loadList = 0;
  uint32_t saveLastAddFolder = 1;
};

// The login password policy of the "Passwords" section.
struct PasswordPolicy {
  uint32_t needsMinLen = 1;
  uint32_t minKeyLen = 6;
  uint32_t needsSpecialChars = 1;
  uint32_t minSpecialChars = 0;
};

struct Settings {
  GeneralSettings general;
  EncryptionSettings encryption;
  DecryptionSettings decryption;
  WipeSettings wipe;
  PasswordPolicy passwords;
  // DefaultKeys: the plain stored default keys as uppercase hexadecimal text, in the order of
  // kStoredKeys (settings/stored_keys.h).
  std::array<SecretBuffer, kStoredKeyCount> defaultKeys;
};

}  // namespace tessaro
