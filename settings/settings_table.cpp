/*
 * Holds the table that ties each plain settings value to its registry section, its exact name and
 * its field in a Settings record, and computes the defaults that depend on where the program was
 * started. Callers walk the table through the ordered lists or look up one definition by name,
 * then reach the field through the accessor it carries, so the same rows serve the running,
 * built-in and working records. At start-up ReadStartupContext gathers the paths and the time, and
 * ApplyStartupDefaults turns the folders into file and folder settings. Nothing here reads or
 * writes the registry.
 */
#include "settings/settings_table.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "platform/temp_file.h"
#include "platform/user_folders.h"

namespace tessaro {
namespace {

// A text row sets only the first accessor and a number row only the second; SettingDef::type()
// tells them apart by whether the text accessor is null. The lambdas capture nothing, which is
// what lets them convert to plain function pointers.
#define TESSARO_TEXT(section, name, member)                       \
  SettingDef {                                                    \
    section, name, [](Settings& s) { return &s.member; }, nullptr \
  }
#define TESSARO_NUMBER(section, name, member)                     \
  SettingDef {                                                    \
    section, name, nullptr, [](Settings& s) { return &s.member; } \
  }

constexpr std::string_view G = kGeneralSection;
constexpr std::string_view E = kEncryptionSection;
constexpr std::string_view D = kDecryptionSection;
constexpr std::string_view W = kWipeSection;
constexpr std::string_view P = kPasswordsSection;

// Row order is the write order, so the place of a new row matters. The names differ in small ways
// between sections: "Show Key" for encryption but "ShowKey" for decryption, "Mode Overwrite"
// against "Mode OverWrite". Respelling one would make lookups by the old name fail. Callers keep
// pointers to these rows, so the table must stay constant while the program runs.
const std::array kTable = {
    TESSARO_TEXT(G, "KeyFile", general.keyFile),
    TESSARO_TEXT(G, "LogFile", general.logFile),
    TESSARO_NUMBER(G, "Maximal LogFile Size", general.maximalLogFileSize),
    TESSARO_NUMBER(G, "Limit LogFile Size", general.limitLogFileSize),
    TESSARO_TEXT(G, "Sendmail Program", general.sendmailProgram),
    TESSARO_TEXT(G, "Update Server", general.updateServer),

    TESSARO_TEXT(E, "Extension Name", encryption.extensionName),
    TESSARO_TEXT(E, "Archive Name", encryption.archiveName),
    TESSARO_TEXT(E, "Add Folder", encryption.addFolder),
    TESSARO_TEXT(E, "Temporary Folder", encryption.temporaryFolder),
    TESSARO_TEXT(E, "ListFile", encryption.listFile),
    TESSARO_NUMBER(E, "Output Mode", encryption.outputMode),
    TESSARO_NUMBER(E, "Logging Level", encryption.loggingLevel),
    TESSARO_NUMBER(E, "Encryption Type", encryption.encryptionType),
    TESSARO_NUMBER(E, "Encryption Mode", encryption.encryptionMode),
    TESSARO_NUMBER(E, "Encryption Order", encryption.encryptionOrder),
    TESSARO_NUMBER(E, "Compression Type", encryption.compressionType),
    TESSARO_NUMBER(E, "Thread Level", encryption.threadLevel),
    TESSARO_NUMBER(E, "Wipe On Success", encryption.wipeOnSuccess),
    TESSARO_NUMBER(E, "Wipe Passes", encryption.wipePasses),
    TESSARO_NUMBER(E, "Write Zeros at last Pass", encryption.writeZerosAtLastPass),
    TESSARO_NUMBER(E, "Confirm Password", encryption.confirmPassword),
    TESSARO_NUMBER(E, "Mode Replace", encryption.modeReplace),
    TESSARO_NUMBER(E, "Mode Overwrite", encryption.modeOverwrite),
    TESSARO_NUMBER(E, "Sort ListView", encryption.sortListView),
    TESSARO_NUMBER(E, "Apply Filter", encryption.applyFilter),
    TESSARO_NUMBER(E, "Recurse Folder", encryption.recurseFolder),
    TESSARO_NUMBER(E, "Show Key", encryption.showKey),
    TESSARO_NUMBER(E, "Confirm Cancel", encryption.confirmCancel),
    TESSARO_NUMBER(E, "Confirm Wipe", encryption.confirmWipe),
    TESSARO_NUMBER(E, "Wipe Subfolder", encryption.wipeSubfolder),
    TESSARO_NUMBER(E, "Attributes Wipe", encryption.attributesWipe),
    TESSARO_NUMBER(E, "Load List", encryption.loadList),
    TESSARO_NUMBER(E, "Save last Add Folder", encryption.saveLastAddFolder),
    TESSARO_NUMBER(E, "Convert to SFX", encryption.convertToSfx),

    TESSARO_TEXT(D, "Output Folder", decryption.outputFolder),
    TESSARO_TEXT(D, "Add Folder", decryption.addFolder),
    TESSARO_TEXT(D, "Temporary Folder", decryption.temporaryFolder),
    TESSARO_TEXT(D, "ListFile", decryption.listFile),
    TESSARO_NUMBER(D, "Create Folder", decryption.createFolder),
    TESSARO_NUMBER(D, "Restore FileTime", decryption.restoreFileTime),
    TESSARO_NUMBER(D, "Mode OverWrite", decryption.modeOverWrite),
    TESSARO_NUMBER(D, "Logging Level", decryption.loggingLevel),
    TESSARO_NUMBER(D, "Thread Level", decryption.threadLevel),
    TESSARO_NUMBER(D, "Wipe On Success", decryption.wipeOnSuccess),
    TESSARO_NUMBER(D, "Wipe Passes", decryption.wipePasses),
    TESSARO_NUMBER(D, "Write Zeros at last Pass", decryption.writeZerosAtLastPass),
    TESSARO_NUMBER(D, "Confirm Password", decryption.confirmPassword),
    TESSARO_NUMBER(D, "Restore Attributes", decryption.restoreAttributes),
    TESSARO_NUMBER(D, "Sort ListView", decryption.sortListView),
    TESSARO_NUMBER(D, "Apply Filter", decryption.applyFilter),
    TESSARO_NUMBER(D, "Recurse Folder", decryption.recurseFolder),
    TESSARO_NUMBER(D, "ShowKey", decryption.showKey),
    TESSARO_NUMBER(D, "Confirm Cancel", decryption.confirmCancel),
    TESSARO_NUMBER(D, "Confirm Wipe", decryption.confirmWipe),
    TESSARO_NUMBER(D, "Wipe Subfolder", decryption.wipeSubfolder),
    TESSARO_NUMBER(D, "Attributes Wipe", decryption.attributesWipe),
    TESSARO_NUMBER(D, "Load List", decryption.loadList),
    TESSARO_NUMBER(D, "Save last Add Folder", decryption.saveLastAddFolder),
    TESSARO_NUMBER(D, "Save last Output Folder", decryption.saveLastOutputFolder),

    TESSARO_TEXT(W, "ListFile", wipe.listFile),
    TESSARO_TEXT(W, "Add Folder", wipe.addFolder),
    TESSARO_NUMBER(W, "Logging Level", wipe.loggingLevel),
    TESSARO_NUMBER(W, "Thread Level", wipe.threadLevel),
    TESSARO_NUMBER(W, "Wipe Passes", wipe.wipePasses),
    TESSARO_NUMBER(W, "Write Zeros at last Pass", wipe.writeZerosAtLastPass),
    TESSARO_NUMBER(W, "Confirm Wipe", wipe.confirmWipe),
    TESSARO_NUMBER(W, "Wipe SubFolder", wipe.wipeSubFolder),
    TESSARO_NUMBER(W, "Attributes Wipe", wipe.attributesWipe),
    TESSARO_NUMBER(W, "Sort ListView", wipe.sortListView),
    TESSARO_NUMBER(W, "Apply Filter", wipe.applyFilter),
    TESSARO_NUMBER(W, "Recurse SubFolder", wipe.recurseSubFolder),
    TESSARO_NUMBER(W, "Confirm Cancel", wipe.confirmCancel),
    TESSARO_NUMBER(W, "Load List", wipe.loadList),
    TESSARO_NUMBER(W, "Save last Add Folder", wipe.saveLastAddFolder),

    TESSARO_NUMBER(P, "Needs min Len", passwords.needsMinLen),
    TESSARO_NUMBER(P, "Min Key Len", passwords.minKeyLen),
    TESSARO_NUMBER(P, "Needs special Chars", passwords.needsSpecialChars),
    TESSARO_NUMBER(P, "Min special Chars", passwords.minSpecialChars),
};

#undef TESSARO_TEXT
#undef TESSARO_NUMBER

// Sections the load reads in another order than they are written; the names not listed follow in
// write order.
struct LoadOrder {
  std::string_view section;
  // Needs exactly four names: an omitted one would be an empty name, for which FindSetting returns
  // null, and that null would end up in the load list.
  std::array<std::string_view, 4> first;
};
// Each name must be spelled as in the table under the same section, because the result of its
// lookup goes into the list untested. A section without an entry here loads in write order.
constexpr std::array kLoadOrders = {
    LoadOrder{kGeneralSection, {"LogFile", "KeyFile", "Maximal LogFile Size", "Limit LogFile Size"}},
    LoadOrder{kDecryptionSection, {"Output Folder", "ListFile", "Add Folder", "Temporary Folder"}},
};

}  // namespace

std::span<const SettingDef> SettingsTable() { return kTable; }

// Section and name must both match, since names such as "Add Folder" occur in several sections.
// The pointer refers to the row in the table itself, so two lookups of one value give the same
// address.
const SettingDef* FindSetting(std::string_view section, std::string_view name) {
  for (const SettingDef& def : kTable) {
    if (def.section == section && def.name == name) return &def;
  }
  return nullptr;
}

// A section without rows in the table, such as "UnInstall", gives an empty list.
std::vector<const SettingDef*> SettingsInWriteOrder(std::string_view section) {
  std::vector<const SettingDef*> defs;
  for (const SettingDef& def : kTable) {
    if (def.section == section) defs.push_back(&def);
  }
  return defs;
}

// Puts the listed names first, then the remaining rows of the section. "General" gives LogFile,
// KeyFile, Maximal LogFile Size and Limit LogFile Size, then Sendmail Program and Update Server.
std::vector<const SettingDef*> SettingsInLoadOrder(std::string_view section) {
  std::vector<const SettingDef*> defs;
  for (const LoadOrder& order : kLoadOrders) {
    if (order.section != section) continue;
    for (std::string_view name : order.first) defs.push_back(FindSetting(section, name));
  }
  for (const SettingDef* def : SettingsInWriteOrder(section)) {
    // Comparing addresses is enough because both lists point into the same table. Without this
    // test the four leading values would appear twice.
    if (std::find(defs.begin(), defs.end(), def) == defs.end()) defs.push_back(def);
  }
  return defs;
}

std::optional<StartupContext> ReadStartupContext() {
  StartupContext context;
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink cuts a long path without an error, so a result that fills the whole buffer may be
  // incomplete and counts as a failure. Such a call leaves errno unset, hence ENAMETOOLONG; after
  // -1 the errno of readlink itself is kept.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) {
    if (n >= 0) errno = ENAMETOOLONG;
    return std::nullopt;
  }
  // readlink writes no terminating zero, so the length must be passed.
  context.programPath.assign(buffer, static_cast<size_t>(n));
  // The buffer can be used again because programPath already holds its own copy.
  if (!::getcwd(buffer, sizeof buffer)) return std::nullopt;
  context.startFolder = buffer;
  auto temp = SystemTempFolder();
  if (!temp) return std::nullopt;
  context.tempFolder = *temp;
  context.now = FileTimeNow();
  context.stateFolder = ProgramStateFolder();
  CreateFolderPath(context.stateFolder, 0700);
  return context;
}

// Adds a slash only where one is missing: "/" and "archive.ksv98" give "/archive.ksv98", "/home/u"
// gives "/home/u/archive.ksv98". An empty folder counts as the root. An absolute name is not
// recognised here; ProgramFilePath does that.
std::string PathInFolder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string ProgramStateFolder() { return PathInFolder(StateHome(), "tessaro"); }

std::string ProgramFilePath(const std::string& stateFolder, std::string_view name) {
  // The test for empty must come first, as front() on an empty view is undefined. An empty name
  // yields the state folder with a trailing slash.
  if (!name.empty() && name.front() == '/') return std::string(name);
  return PathInFolder(stateFolder, name);
}

// Sets only the values that depend on the start-up context; the other fields keep what the record
// already holds, normally their member initialisers.
void ApplyStartupDefaults(const StartupContext& context, Settings* s) {
  const std::string& here = context.startFolder;
  const std::string& state = context.stateFolder;
  s->general.keyFile = PathInFolder(here, "KSV98.KEY");
  s->general.logFile = ProgramFilePath(state, "KSV98.LOG");
  s->encryption.listFile = ProgramFilePath(state, "KSV98.ENC");
  s->decryption.listFile = ProgramFilePath(state, "KSV98.DEC");
  s->wipe.listFile = ProgramFilePath(state, "KSV98.WIP");
  s->encryption.archiveName = PathInFolder(here, "archive.ksv98");
  s->decryption.outputFolder = here;
  s->encryption.addFolder = here;
  s->decryption.addFolder = here;
  s->wipe.addFolder = here;
  s->encryption.temporaryFolder = context.tempFolder;
  s->decryption.temporaryFolder = context.tempFolder;
}

}  // namespace tessaro
