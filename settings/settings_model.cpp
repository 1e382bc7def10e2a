/*
 * Holds the running settings and filter, fills them from built-in defaults or the registry store,
 * and writes single settings back. PrepareDefaults must come first, because set-up and loading
 * both take values from the built-in copies. CheckFirstRun then installs the defaults if the
 * installed mark is missing, and LoginAndLoadSettings loads the stored values or falls back to the
 * defaults. The key obtained at login, runningKey_, protects and unprotects the stored default
 * keys, and loggedIn_ gates the single-value writes. During a load a missing value is replaced by
 * its default, while a missing section ends the load.
 */
#include "settings/settings_model.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <variant>
#include <vector>

#include "platform/errors.h"
#include "platform/named_mutex.h"
#include "platform/report.h"
#include "platform/ui_sink.h"
#include "platform/user_folders.h"
#include "resources/message_ids.h"
#include "selection/filter_registry.h"
#include "settings/file_type_registration.h"
#include "settings/registry_store.h"

namespace tessaro {
namespace {

// Writes the values of one section through one key; the first failure stops the writes. The key is
// flushed and closed on every path.
class SectionWriter {
 public:
  // If the key cannot be created, that failure is already reported and ok_ stays false, so every
  // later write is skipped without another message.
  SectionWriter(UiSink* owner, int rootKind, std::string_view section) : owner_(owner), kind_(rootKind) {
    ok_ = CreateRegKey(owner, &key_, rootKind, section) != 0;
  }
  // Also flushes what was written before a failed write. The flush result is not seen by ok(),
  // which callers read while the writer is still alive.
  ~SectionWriter() {
    if (key_.IsOpen()) key_.Flush();
  }
  bool ok() const { return ok_; }

  void Text(std::string_view name, std::string_view text) {
    if (ok_) ok_ = SetRegText(owner_, key_, kind_, name, text) != 0;
  }
  void Number(std::string_view name, uint32_t number) {
    if (ok_) ok_ = SetRegNumber(owner_, key_, kind_, name, number) != 0;
  }
  void Binary(std::string_view name, std::span<const uint8_t> data) {
    if (ok_) {
      ok_ =
          SetRegValue(owner_, key_, kind_, name, data.data(), RegType::Binary, static_cast<uint32_t>(data.size())) != 0;
    }
  }
  void Login(const StoredLogin& login) {
    if (ok_) ok_ = WriteStoredLogin(owner_, key_, login) != 0;
  }
  // A value that could not be computed fails like a refused write.
  void Refuse(std::string_view name) {
    // Reported only while the writer is still good, so one section shows at most one message.
    if (ok_) {
      ReportFailure(owner_, kMsgSetValue, "SetRegValue()", {Arg(RegKeyPath(kRootSettings, name)), Arg(long{EINVAL})});
      ok_ = false;
    }
  }

 private:
  UiSink* owner_;
  int kind_;
  RegKey key_;
  bool ok_ = false;
};

void WriteFilterValue(SectionWriter& writer, const FilterRegistryValue& value) {
  if (const auto* n = std::get_if<uint32_t>(&value.data)) {
    writer.Number(value.name, *n);
  } else if (const auto* t = std::get_if<std::string>(&value.data)) {
    writer.Text(value.name, *t);
  } else {
    writer.Binary(value.name, std::get<std::vector<uint8_t>>(value.data));
  }
}

// The filter sections with their values in the order the set-up writes them and the load reads them.
struct FilterSectionOrder {
  std::string_view section;
  // The position in the array is the order of writing; empty places are skipped by
  // FilterValuesInOrder.
  std::array<std::string_view, 6> write;  // unused places stay empty
  std::array<std::string_view, 6> load;
};
// Only "Filter Date" differs between the two orders: it is written From, To, Month, Day but loaded
// Month, Day, From, To.
constexpr std::array<FilterSectionOrder, 4> kFilterSections = {{
    {"Filter Name",
     {"Name", "All", "Case Sensitive", "Apply On SubFolder"},
     {"Name", "All", "Case Sensitive", "Apply On SubFolder"}},
    {"Filter Date", {"All", "Type", "From", "To", "Month", "Day"}, {"All", "Type", "Month", "Day", "From", "To"}},
    {"Filter Size",
     {"All", "Type", "Min", "Max", "At Least", "At Most"},
     {"All", "Type", "Min", "Max", "At Least", "At Most"}},
    {"Filter Attribute", {"All", "Attribute", "Exact"}, {"All", "Attribute", "Exact"}},
}};

// The values of `set` in `section`, in the order of `names`.
std::vector<FilterRegistryValue> FilterValuesInOrder(const FilterSet& set, std::string_view section,
                                                     const std::array<std::string_view, 6>& names) {
  // Walks the names outside and the values inside, so the result follows `names` and not the order
  // FilterToRegistryValues returns. A name without a matching value is left out silently.
  const std::vector<FilterRegistryValue> all = FilterToRegistryValues(set);
  std::vector<FilterRegistryValue> ordered;
  for (std::string_view name : names) {
    for (const FilterRegistryValue& value : all) {
      if (!name.empty() && value.section == section && value.name == name) ordered.push_back(value);
    }
  }
  return ordered;
}

// Reads one filter value with the type and buffer of its default. Nothing after the read's message.
std::optional<FilterValueData> ReadFilterValue(UiSink* owner, RegKey& key, const FilterRegistryValue& def) {
  // The default's variant type decides the registry type asked for, so a stored value of another
  // type is a failed read and the caller falls back to the default.
  if (std::holds_alternative<uint32_t>(def.data)) {
    uint32_t n = 0;
    if (!QueryRegNumber(owner, key, kRootSettings, def.name, &n)) return std::nullopt;
    return FilterValueData(n);
  }
  if (std::holds_alternative<std::string>(def.data)) {
    std::string text;
    if (!QueryRegText(owner, key, kRootSettings, def.name, kPathBufferSize, &text)) return std::nullopt;
    return FilterValueData(std::move(text));
  }
  std::vector<uint8_t> bytes(kDateRecordSize);
  uint32_t size = 0;
  if (!QueryRegValue(owner, key, kRootSettings, def.name, bytes.data(), RegType::Binary, kDateRecordSize, &size))
    return std::nullopt;
  // Cut to the stored length, so a record shorter than the buffer reaches ApplyFilterRegistryValue
  // with its true size and can be refused there.
  bytes.resize(size);
  return FilterValueData(std::move(bytes));
}

}  // namespace

// Joined with forward slashes, unlike the registry path. Instances exclude each other only if they
// build the same name, so it must not vary between them.
std::string FirstRunMutexName() {
  return "Software/" + std::string(kCompanyName) + "/" + std::string(kProductName) + "/" + std::string(kVersionName) +
         "/PerUser";
}

SettingsModel::SettingsModel(FilterSet* filter) : filter_(filter) {}

// Builds the built-in copies first and then copies them over the running settings and the shared
// filter. The built-in copies stay as the source of fallbacks for later loads, and startup_ is
// kept for the file-type registration.
void SettingsModel::PrepareDefaults(UiSink* owner, const StartupContext& context) {
  startup_ = context;
  builtIn_ = Settings{};
  ApplyStartupDefaults(context, &builtIn_);
  builtIn_.defaultKeys = hooks_.builtInKeys;
  AllocateFilterMember(owner, builtInFilter_, context.now);
  running_ = builtIn_;
  *filter_ = builtInFilter_;
}

// The mutex is held over both the probe and the set-up, so another instance cannot look for the
// mark while this one is still writing. Leaving early releases it through the destructor.
int SettingsModel::CheckFirstRun(UiSink* owner) {
  const std::string dbPath = RegistryDatabasePath();
  // Takes the database path up to its last slash: "/a/b/c" gives "/a/b".
  const std::string folder = NamedMutexFolder(dbPath.substr(0, dbPath.rfind('/')));
  NamedMutex mutex;
  // Without the mutex two instances could both run the set-up: start-up ends instead.
  if (!CreateFolderPath(folder, 0700) || !mutex.Create(FirstRunMutexName(), folder) || !mutex.Acquire()) {
    return ShowFailure(owner, kMsgCreateFileWrite, "CheckFirstRun()",
                       {Arg(NamedMutex::LockFilePath(FirstRunMutexName(), folder)), Arg(long{errno})});
  }
  // A first run has no "UnInstall" section yet: probing for it is not an error worth a box.
  bool installed = false;
  {
    // The inner block closes this key and its database connection before InstallDefaults opens its
    // own.
    RegKey key;
    uint8_t marker[kNumberSize];
    // A null owner keeps the probe quiet. Only the presence of the value counts: any type of up to
    // four bytes will do, and the content is not looked at.
    installed = OpenRegKey(nullptr, &key, kRootSettings, kUnInstallSection, RegAccess::Full) &&
                QueryRegValue(nullptr, key, kRootSettings, kInstalledValue, marker, RegType::Any, kNumberSize);
  }
  if (!installed) {
    // Set before the set-up runs and not cleared afterwards; LoginAndLoadSettings uses it to avoid
    // asking for the password that was just chosen.
    firstRun_ = true;
    if (!InstallDefaults(owner)) return 0;  // the mutex is released by its destructor
  }
  mutex.Release();
  LastErrorCode = 0;
  return 1;
}

// Nothing is written until a password has been chosen and a login made from it, so giving up at
// either step leaves the store as it was. An unset hook counts as a refusal.
int SettingsModel::InstallDefaults(UiSink* owner) {
  std::optional<SecretBuffer> chosen;
  if (hooks_.chooseLoginPassword) chosen = hooks_.chooseLoginPassword(owner);
  if (!chosen) {
    if (owner) {
      owner->ShowInfo("Doswidanja",
                      "No login password was chosen, so the settings cannot be protected. "
                      "Nothing has been written; the program ends now.");
    }
    return 0;
  }
  // The password itself is not kept: only the key its new stored login protects the keys with.
  std::optional<NewLogin> login = hooks_.makeLogin ? hooks_.makeLogin(*chosen) : std::nullopt;
  // Dropped as soon as the login is made, before any message is shown or any section written.
  chosen.reset();
  if (!login) {
    return ReportFailure(owner, kMsgSetValue, "SetRegValue()",
                         {Arg(RegKeyPath(kRootSettings, kLoginKeyValue)), Arg(long{EINVAL})});
  }
  // Must be set before WriteDefaultSections, which protects the default keys with it.
  runningKey_ = std::move(login->key);
  loggedIn_ = true;
  if (!WriteDefaultSections(owner, login->stored)) return 0;
  // The desktop learns the type in the user's own data folder, which needs no administrator rights.
  return RegisterFileType(owner, startup_.programPath);
}

// Each section gets its own writer in its own scope, so its key is flushed and closed before the
// next one is created. The first section that fails ends the set-up, leaving the earlier ones
// written but the installed mark unset.
int SettingsModel::WriteDefaultSections(UiSink* owner, const StoredLogin& login) {
  for (std::string_view section : {kGeneralSection, kEncryptionSection, kDecryptionSection, kWipeSection}) {
    SectionWriter writer(owner, kRootSettings, section);
    for (const SettingDef* def : SettingsInWriteOrder(section)) {
      if (def->text) {
        writer.Text(def->name, *def->text(builtIn_));
      } else {
        writer.Number(def->name, *def->number(builtIn_));
      }
    }
    if (!writer.ok()) return 0;
  }
  {
    SectionWriter writer(owner, kRootSettings, kPasswordsSection);
    // Calls number() without the test for text made above, so the table entries of this section
    // must all be numbers. LoadStoredKeys relies on the same.
    for (const SettingDef* def : SettingsInWriteOrder(kPasswordsSection))
      writer.Number(def->name, *def->number(builtIn_));
    writer.Login(login);
    for (size_t i = 0; i < kStoredKeyCount; ++i) {
      const StoredKeySlot& slot = kStoredKeys[i];
      // The slot's keyId goes into the protection, and LoadStoredKeys passes the same one to
      // unprotectKey; the two calls must stay in step. Without a hook the result is empty and the
      // value is refused.
      auto stored =
          hooks_.protectKey ? hooks_.protectKey(runningKey_, builtIn_.defaultKeys[i], slot.keyId) : std::nullopt;
      if (stored) {
        writer.Text(slot.valueName, *stored);
      } else {
        writer.Refuse(slot.valueName);
      }
    }
    if (!writer.ok()) return 0;
  }
  for (const FilterSectionOrder& order : kFilterSections) {
    SectionWriter writer(owner, kRootSettings, order.section);
    // Takes the values from *filter_, which still holds the built-in filter if nothing has changed
    // it since PrepareDefaults.
    for (const FilterRegistryValue& value : FilterValuesInOrder(*filter_, order.section, order.write))
      WriteFilterValue(writer, value);
    if (!writer.ok()) return 0;
  }
  // Written last: an interrupted set-up runs again at the next start.
  SectionWriter writer(owner, kRootSettings, kUnInstallSection);
  writer.Number(kInstalledValue, 1);
  return writer.ok() ? 1 : 0;
}

// Fills storedLogin_, which AskLoginPassword hands to the password hook, so it has to run first.
int SettingsModel::ReadLogin(UiSink* owner) {
  RegKey key;
  return OpenRegKey(owner, &key, kRootSettings, kPasswordsSection, RegAccess::Read) &&
         ReadStoredLogin(owner, key, &storedLogin_);
}

// Returns nothing: callers look at loggedIn_. If no key comes back, the user counts as logged out
// and runningKey_ keeps its former content.
void SettingsModel::AskLoginPassword(UiSink* owner) {
  loggedIn_ = false;
  std::optional<SecretBuffer> key;
  if (hooks_.enterLoginPassword) key = hooks_.enterLoginPassword(owner, storedLogin_);
  if (!key) return;
  runningKey_ = std::move(*key);
  loggedIn_ = true;
}

// On a first run the set-up has already logged the user in. Otherwise the password is asked for,
// and declining it is not a failure: the program goes on with the defaults and returns 1.
int SettingsModel::LoginAndLoadSettings(UiSink* owner) {
  if (!ReadLogin(owner)) return 0;
  if (!firstRun_) AskLoginPassword(owner);
  if (loggedIn_) return LoadSettings(owner);
  return UseDefaultSettings(owner);
}

// Unlike LoginAndLoadSettings, a declined password returns 0 here and leaves the running settings
// alone. The flag is cleared first, so a stored login that cannot be read also ends in the
// logged-out state.
int SettingsModel::Login(UiSink* owner) {
  loggedIn_ = false;
  if (!ReadLogin(owner)) return 0;
  AskLoginPassword(owner);
  if (!loggedIn_) return 0;
  return LoadSettings(owner);
}

// The stored keys come first, so a key that cannot be unprotected stops the load before the
// general, encryption, decryption and wipe sections or the filter are touched. A later failure
// leaves what was read so far in place.
int SettingsModel::LoadSettings(UiSink* owner) {
  if (!LoadStoredKeys(owner)) return 0;
  for (std::string_view section : {kGeneralSection, kEncryptionSection, kDecryptionSection, kWipeSection}) {
    if (!LoadTableSection(owner, section)) return 0;
  }
  if (!LoadFilterSections(owner)) return 0;
  LastErrorCode = 0;
  return 1;
}

// Only a section that cannot be opened fails the load. A value that is missing, too long or of the
// wrong type is reported by the read, replaced by its built-in default, and the loop goes on.
int SettingsModel::LoadTableSection(UiSink* owner, std::string_view section) {
  RegKey key;
  if (!OpenRegKey(owner, &key, kRootSettings, section, RegAccess::Read)) return 0;
  for (const SettingDef* def : SettingsInLoadOrder(section)) {
    if (def->text) {
      std::string* target = def->text(running_);
      if (!QueryRegText(owner, key, kRootSettings, def->name, kPathBufferSize, target)) *target = *def->text(builtIn_);
    } else {
      uint32_t* target = def->number(running_);
      if (!QueryRegNumber(owner, key, kRootSettings, def->name, target)) *target = *def->number(builtIn_);
    }
  }
  return 1;
}

int SettingsModel::LoadStoredKeys(UiSink* owner) {
  RegKey key;
  if (!OpenRegKey(owner, &key, kRootSettings, kPasswordsSection, RegAccess::Read)) return 0;
  for (const SettingDef* def : SettingsInLoadOrder(kPasswordsSection)) {
    uint32_t* target = def->number(running_);
    if (!QueryRegNumber(owner, key, kRootSettings, def->name, target)) *target = *def->number(builtIn_);
  }
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    const StoredKeySlot& slot = kStoredKeys[i];
    std::string stored;
    // A value that cannot be read falls back to the built-in key, but one that is read and cannot
    // be unprotected ends the load: a default in its place would hide that the stored key was not
    // usable.
    if (!QueryRegText(owner, key, kRootSettings, slot.valueName, slot.bufferSize(), &stored)) {
      running_.defaultKeys[i] = builtIn_.defaultKeys[i];
      continue;
    }
    auto plain = hooks_.unprotectKey ? hooks_.unprotectKey(runningKey_, stored, slot.keyId) : std::nullopt;
    if (!plain) return 0;
    running_.defaultKeys[i] = std::move(*plain);
  }
  return 1;
}

// The built-in filter supplies the names, types and fallbacks, while the results go straight into
// the shared filter.
int SettingsModel::LoadFilterSections(UiSink* owner) {
  for (const FilterSectionOrder& order : kFilterSections) {
    const std::string_view section = order.section;
    RegKey key;
    if (!OpenRegKey(owner, &key, kRootSettings, section, RegAccess::Read)) return 0;
    for (const FilterRegistryValue& def : FilterValuesInOrder(builtInFilter_, section, order.load)) {
      auto value = ReadFilterValue(owner, key, def);
      // A refused value is reported and then cleared, so the line below restores the default for
      // failed reads and refused values alike.
      if (value && !ApplyFilterRegistryValue(*filter_, section, def.name, *value)) {
        // Read, but not a value the filter can hold (a date record of another size).
        ReportFailure(owner, kMsgQueryValue, "QueryRegValue()", {Arg(RegKeyPath(kRootSettings, def.name)), Arg(0L)});
        value.reset();
      }
      if (!value) ApplyFilterRegistryValue(*filter_, section, def.name, def.data);
    }
  }
  return 1;
}

// Copies the groups one by one and does not touch the filter, which keeps its current content. The
// user stays logged out, so the Store functions go on refusing writes.
int SettingsModel::UseDefaultSettings(UiSink* /*owner*/) {
  running_.general = builtIn_.general;
  running_.encryption = builtIn_.encryption;
  running_.decryption = builtIn_.decryption;
  running_.wipe = builtIn_.wipe;
  running_.passwords = builtIn_.passwords;
  running_.defaultKeys = builtIn_.defaultKeys;
  LastErrorCode = 0;
  return 1;
}

// Logged out, it returns 0 without a message, and callers then skip the write. A name missing from
// the settings table passes with any type; a known one must match, so a number for a text setting
// fails with EINVAL.
int SettingsModel::CheckSettingWrite(UiSink* owner, std::string_view section, std::string_view name, RegType type) {
  if (!loggedIn_) return 0;
  if (const SettingDef* def = FindSetting(section, name); def && def->type() != type) {
    return ReportFailure(owner, kMsgSetValue, "SetRegValue()",
                         {Arg(RegKeyPath(kRootSettings, name)), Arg(long{EINVAL})});
  }
  return 1;
}

// Writes to the store only: the running settings are not changed, so a caller that wants the new
// value in use must set it there as well.
int SettingsModel::StoreSettingText(UiSink* owner, std::string_view section, std::string_view name,
                                    std::string_view text) {
  return CheckSettingWrite(owner, section, name, RegType::Text) &&
         StoreRegText(owner, kRootSettings, section, name, text);
}

int SettingsModel::StoreSettingNumber(UiSink* owner, std::string_view section, std::string_view name, uint32_t number) {
  return CheckSettingWrite(owner, section, name, RegType::Number) &&
         StoreRegNumber(owner, kRootSettings, section, name, number);
}

int SettingsModel::StoreSettingBinary(UiSink* owner, std::string_view section, std::string_view name,
                                      std::span<const uint8_t> data) {
  return CheckSettingWrite(owner, section, name, RegType::Binary) &&
         StoreRegValue(owner, kRootSettings, section, name, data.data(), RegType::Binary,
                       static_cast<uint32_t>(data.size()));
}

// Picks the store call by the type the variant holds, so filter values go through the same login
// and type check as other settings.
int SettingsModel::StoreFilterValue(UiSink* owner, const FilterRegistryValue& value) {
  if (const auto* number = std::get_if<uint32_t>(&value.data))
    return StoreSettingNumber(owner, value.section, value.name, *number);
  if (const auto* text = std::get_if<std::string>(&value.data))
    return StoreSettingText(owner, value.section, value.name, *text);
  return StoreSettingBinary(owner, value.section, value.name, std::get<std::vector<uint8_t>>(value.data));
}

// Created on first use and bound to the global filter, so loading settings changes CurrentFilter
// directly.
SettingsModel& AppSettings() {
  static SettingsModel model(&CurrentFilter);
  return model;
}

// Tests the effective user, so a program started by an ordinary user but running with root's
// rights counts as administrator.
bool IsAdministrator() { return ::geteuid() == 0; }

}  // namespace tessaro
