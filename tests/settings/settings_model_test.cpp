/*
 * Runs the settings model through whole program starts: the first-run set-up, the login, and the
 * load of stored settings into running() and the filter. Each ProgramRun stands for one process
 * start, and runs in one test share nothing but the store in the IsolatedHome. A test therefore
 * installs, changes stored values behind the model's back, then starts a new run and looks at what
 * it loaded. FakeLogin replaces the password dialogs and counts how often they are used. Later
 * tests cover two instances that start together and the folders that the defaults are built from.
 */
#include "settings/settings_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "resources/message_ids.h"
#include "selection/filter_registry.h"
#include "settings/file_type_registration.h"
#include "settings/registry_store.h"
#include "tests/settings/fake_login.h"
#include "tests/settings/isolated_home.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

// Error messages show this path without the hive; the helpers that read the database need it with
// the hive.
const std::string kPrefix = "Software\\Halvorn GmbH\\Tessaro for Windows 98\\CurrentVersion\\";
const std::string kHkcu = "HKEY_CURRENT_USER\\" + kPrefix;
// A fixed time makes the date defaults of the filter predictable, so the tests can work out the
// same values themselves.
const FileTime kNow = FileTimeFromUnix(1700000000, 250000000);  // 2023-11-14 22:13:20.250 UTC

const std::string kState = "/home/u/.local/state/tessaro";
// Each folder is different, so a default built from the wrong one shows in the comparison.
StartupContext Context() { return {"/opt/tessaro/bin/tessaro", "/work/start", "/var/scratch", kNow, kState}; }

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
// Stored text ends with a zero byte, so an expected value must have it too.
std::vector<uint8_t> TextData(std::string_view text) {
  auto b = Bytes(text);
  b.push_back(0);
  return b;
}
// Four bytes, lowest first: 32767 is 0x7fff and becomes ff 7f 00 00.
std::vector<uint8_t> NumberData(uint32_t n) {
  return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 24)};
}

// One program run: a model with its own filter, fed by the fake login.
struct ProgramRun {
  // The login must outlive the run: the hooks look at it when they are called, so a test can
  // change login.typed after the run has been built.
  explicit ProgramRun(test::FakeLogin& login) : model(&filter) {
    model.SetLoginHooks(login.Hooks());
    model.PrepareDefaults(&sink, Context());
  }
  // What start-up does: 1 when both steps succeed.
  int Start() { return model.CheckFirstRun(&sink) && model.LoginAndLoadSettings(&sink); }
  // Declared before the model, which receives its address. Members are built in this order and
  // destroyed in reverse, so the filter is there for the model's whole life.
  FilterSet filter;
  SettingsModel model;
  test::RecordingSink sink;
};

class SettingsModelTest : public ::testing::Test {
 protected:
  // The code is global and would otherwise carry over from the test before.
  void SetUp() override { LastErrorCode = 0; }
  // A finished first run with the password "first choice".
  void Install() {
    // Login and model end with this function. What a later run finds can then come from the store
    // alone.
    test::FakeLogin first;
    ProgramRun run(first);
    ASSERT_EQ(run.Start(), 1);
  }
  test::IsolatedHome home_;
};

// The value names of every section, in the order the first-run set-up writes them.
const std::vector<std::pair<std::string, std::vector<std::string>>> kWrittenSections = {
    {"General", {"KeyFile", "LogFile", "Maximal LogFile Size", "Limit LogFile Size", "Sendmail Program", "Update Server"}},
    {"Encryption",
     {"Extension Name",   "Archive Name",  "Add Folder",           "Temporary Folder", "ListFile",
      "Output Mode",      "Logging Level", "Encryption Type",      "Encryption Mode",  "Encryption Order",
      "Compression Type", "Thread Level",  "Wipe On Success",      "Wipe Passes",      "Write Zeros at last Pass",
      "Confirm Password", "Mode Replace",  "Mode Overwrite",       "Sort ListView",    "Apply Filter",
      "Recurse Folder",   "Show Key",      "Confirm Cancel",       "Confirm Wipe",     "Wipe Subfolder",
      "Attributes Wipe",  "Load List",     "Save last Add Folder", "Convert to SFX"}},
    {"Decryption",
     {"Output Folder",
      "Add Folder",
      "Temporary Folder",
      "ListFile",
      "Create Folder",
      "Restore FileTime",
      "Mode OverWrite",
      "Logging Level",
      "Thread Level",
      "Wipe On Success",
      "Wipe Passes",
      "Write Zeros at last Pass",
      "Confirm Password",
      "Restore Attributes",
      "Sort ListView",
      "Apply Filter",
      "Recurse Folder",
      "ShowKey",
      "Confirm Cancel",
      "Confirm Wipe",
      "Wipe Subfolder",
      "Attributes Wipe",
      "Load List",
      "Save last Add Folder",
      "Save last Output Folder"}},
    {"Wipe",
     {"ListFile", "Add Folder", "Logging Level", "Thread Level", "Wipe Passes", "Write Zeros at last Pass",
      "Confirm Wipe", "Wipe SubFolder", "Attributes Wipe", "Sort ListView", "Apply Filter", "Recurse SubFolder",
      "Confirm Cancel", "Load List", "Save last Add Folder"}},
    {"Passwords",
     {"Needs min Len", "Min Key Len", "Needs special Chars", "Min special Chars", "Login Key", "Login Salt",
      "Login Passes", "Login Memory KiB", "DES  ECB", "DES  CBC", "DES  IV", "DES3 ECB EDE", "DES3 CBC EDE",
      "DES3 ECB EEE", "DES3 CBC EEE", "BF   IV", "BF   ECB", "BF   CBC"}},
    {"Filter Name", {"Name", "All", "Case Sensitive", "Apply On SubFolder"}},
    {"Filter Date", {"All", "Type", "From", "To", "Month", "Day"}},
    {"Filter Size", {"All", "Type", "Min", "Max", "At Least", "At Most"}},
    {"Filter Attribute", {"All", "Attribute", "Exact"}},
    {"UnInstall", {"Installed"}},
};

// Calls just the first of the two start-up steps, so the values seen here are what the set-up
// wrote, before any load could touch them.
TEST_F(SettingsModelTest, FirstRunWritesEverySectionInOrderWithItsDefaults) {
  test::FakeLogin login;
  ProgramRun run(login);
  ASSERT_EQ(run.model.CheckFirstRun(&run.sink), 1);
  EXPECT_EQ(login.chooseCalls, 1);
  EXPECT_TRUE(run.model.IsFirstRun());
  EXPECT_TRUE(run.model.IsLoggedIn());
  EXPECT_TRUE(run.sink.errors.empty());

  // Sections are created in this order, each with its values in table order.
  RegistryDb db;
  ASSERT_TRUE(db.Open());
  // A row id greater than the last one means that the section was created later, so rising ids
  // prove the order. Starting at 0 lets the first id pass.
  int64_t previousKey = 0;
  for (const auto& [section, names] : kWrittenSections) {
    const auto id = db.FindKey(kHkcu + section);
    ASSERT_TRUE(id) << section;
    EXPECT_GT(*id, previousKey) << section;
    previousKey = *id;
    EXPECT_EQ(test::ValueNames(kHkcu + section), names) << section;
  }

  // The end of the date filter is the start time itself. Its beginning is taken from a filter
  // filled with the same time, so the test does not repeat that calculation.
  const SystemTime to = SystemTimeFromFileTime(kNow);
  FilterSet defaults;
  AllocateFilterMember(nullptr, defaults, kNow);
  // A selection that includes the values derived from the context, where a mix-up is most likely:
  // user files go to the start folder, while logs and lists go to the state folder.
  const struct {
    std::string section, name;
    RegType type;
    std::vector<uint8_t> data;
  } expected[] = {
      {"General", "KeyFile", RegType::Text, TextData("/work/start/KSV98.KEY")},
      {"General", "LogFile", RegType::Text, TextData(kState + "/KSV98.LOG")},
      {"General", "Maximal LogFile Size", RegType::Number, NumberData(32767)},
      {"Encryption", "Extension Name", RegType::Text, TextData("ksv98")},
      {"Encryption", "Archive Name", RegType::Text, TextData("/work/start/archive.ksv98")},
      {"Encryption", "Add Folder", RegType::Text, TextData("/work/start")},
      {"Encryption", "Temporary Folder", RegType::Text, TextData("/var/scratch")},
      {"Encryption", "ListFile", RegType::Text, TextData(kState + "/KSV98.ENC")},
      {"Encryption", "Encryption Type", RegType::Number, NumberData(3)},
      {"Encryption", "Thread Level", RegType::Number, NumberData(2)},
      {"Encryption", "Convert to SFX", RegType::Number, NumberData(1)},
      {"Decryption", "Output Folder", RegType::Text, TextData("/work/start")},
      {"Decryption", "Temporary Folder", RegType::Text, TextData("/var/scratch")},
      {"Decryption", "ListFile", RegType::Text, TextData(kState + "/KSV98.DEC")},
      {"Decryption", "Confirm Password", RegType::Number, NumberData(0)},
      {"Decryption", "Restore Attributes", RegType::Number, NumberData(7)},
      {"Decryption", "Load List", RegType::Number, NumberData(1)},
      {"Wipe", "ListFile", RegType::Text, TextData(kState + "/KSV98.WIP")},
      {"Wipe", "Wipe Passes", RegType::Number, NumberData(5)},
      {"Passwords", "Min Key Len", RegType::Number, NumberData(6)},
      {"Passwords", "Login Key", RegType::Text, TextData(test::FakeVerifier("first choice"))},
      {"Passwords", "Login Salt", RegType::Text, TextData("00")},
      {"Passwords", "Login Memory KiB", RegType::Number, NumberData(8)},
      {"Passwords", "BF   CBC", RegType::Text,
       TextData(test::FakeProtect("first choice", test::FakeBuiltInKeys()[9].view(), 9))},
      {"Filter Name", "Name", RegType::Text, TextData("*")},
      {"Filter Date", "To", RegType::Binary, SystemTimeToBytes(to)},
      {"Filter Date", "From", RegType::Binary, SystemTimeToBytes(defaults.date.stFrom)},
      {"Filter Date", "Day", RegType::Number, NumberData(30)},
      {"Filter Size", "Max", RegType::Number, NumberData(10000)},
      {"Filter Attribute", "Attribute", RegType::Number, NumberData(167)},
      {"UnInstall", "Installed", RegType::Number, NumberData(1)},
  };
  for (const auto& e : expected) {
    const auto value = test::StoredValue(kHkcu + e.section, e.name);
    ASSERT_TRUE(value) << e.section << " / " << e.name;
    // Type and bytes are checked apart, because a value with the right bytes under the wrong type
    // would later be refused when it is loaded.
    EXPECT_EQ(value->type, e.type) << e.name;
    EXPECT_EQ(value->data, e.data) << e.section << " / " << e.name;
  }
  // No stored key is kept in the clear.
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    // The table gives the value name for each built-in key under the same index, so a key stored
    // under another key's name is not what this loop looks for. It looks for a key stored as plain
    // text under its own name.
    const auto stored = test::StoredValue(kHkcu + "Passwords", std::string(kStoredKeys[i].valueName));
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->data, TextData(test::FakeBuiltInKeys()[i].view())) << kStoredKeys[i].valueName;
  }
}

// The class keys form a chain: the extension names "Tessaro", and the key of that name holds the
// description, the command and the icon. The same command is then offered to the desktop through a
// MIME package and two desktop entries.
TEST_F(SettingsModelTest, FirstRunRegistersTheArchiveTypeForTheDesktop) {
  test::FakeLogin login;
  ProgramRun run(login);
  ASSERT_EQ(run.model.CheckFirstRun(&run.sink), 1);
  const std::pair<std::string, std::string> classKeys[] = {
      {".ksv98", "Tessaro"},
      {"Tessaro", "Tessaro for Windows 98 File"},
      {"Tessaro\\shell\\open\\command", "/opt/tessaro/bin/tessaro -d \"%1\""},
      {"Tessaro\\DefaultIcon", "/opt/tessaro/bin/tessaro,0"},
  };
  for (const auto& [key, text] : classKeys) {
    // The empty name asks for the default value of the key.
    const auto value = test::StoredValue("HKEY_CLASSES_ROOT\\" + key, "");
    ASSERT_TRUE(value) << key;
    EXPECT_EQ(value->data, TextData(text)) << key;
  }
  EXPECT_EQ(MimePackagePath(), home_.dataHome() + "/mime/packages/tessaro-ksv98.xml");
  const std::string xml = test::ReadFile(MimePackagePath());
  EXPECT_NE(xml.find("<mime-type type=\"application/x-ksv98\">"), std::string::npos);
  EXPECT_NE(xml.find("<glob pattern=\"*.ksv98\"/>"), std::string::npos);
  const std::string desktop = test::ReadFile(DesktopEntryPath());
  // The line breaks on both sides make the search match a whole line, so an Exec line with more
  // arguments would not pass. In a desktop entry %f stands for one file and %F for a list, which
  // is why decryption uses the first and encryption and wiping the second.
  EXPECT_NE(desktop.find("\nExec=tessaro -d %f\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nActions=encrypt;wipe;\n"), std::string::npos);
  EXPECT_NE(desktop.find("\n[Desktop Action encrypt]\nName=Encrypt with Tessaro\nExec=tessaro -e %F\n"),
            std::string::npos);
  EXPECT_NE(desktop.find("\n[Desktop Action wipe]\nName=Wipe with Tessaro\nExec=tessaro -w %F\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nMimeType=application/x-ksv98;\n"), std::string::npos);
  // A second entry offers the encryption for any file and folder, hidden from the menus.
  EXPECT_EQ(EncryptEntryPath(), home_.dataHome() + "/applications/tessaro-encrypt.desktop");
  EXPECT_EQ(test::ReadFile(EncryptEntryPath()),
            "[Desktop Entry]\nType=Application\nName=Encrypt with Tessaro\n"
            "Comment=Encrypt files and folders with Tessaro for Windows 98\nExec=tessaro -e %F\n"
            "MimeType=application/octet-stream;inode/directory;\nTerminal=false\nNoDisplay=true\n");
}

// The set-up already leaves the model logged in, so the second step loads the settings without the
// password dialog: enterCalls stays 0.
TEST_F(SettingsModelTest, AfterTheSetUpTheRunIsLoggedInWithoutAskingAgain) {
  test::FakeLogin login;
  ProgramRun run(login);
  ASSERT_EQ(run.Start(), 1);
  EXPECT_EQ(login.enterCalls, 0);
  EXPECT_TRUE(run.model.IsLoggedIn());
  EXPECT_EQ(run.model.storedLogin().verifier, test::FakeVerifier("first choice"));
  EXPECT_EQ(run.model.running().encryption.temporaryFolder, "/var/scratch");
  // The keys were stored in protected form, so equality here means that they were also decoded
  // again with the chosen password.
  EXPECT_EQ(run.model.running().defaultKeys, test::FakeBuiltInKeys());
  EXPECT_EQ(run.model.runningProtectionKey().view(), "first choice");
}

// Without a password the stored keys could not be protected, so the choice has to come before the
// first write.
TEST_F(SettingsModelTest, CancellingThePasswordChoiceEndsStartUpWithNothingWritten) {
  test::FakeLogin login;
  // An empty optional is how the dialog reports that it was cancelled.
  login.chosen.reset();
  ProgramRun run(login);
  EXPECT_EQ(run.model.CheckFirstRun(&run.sink), 0);
  ASSERT_EQ(run.sink.infos.size(), 1u);
  EXPECT_EQ(run.sink.infos[0].caption, "Doswidanja");
  EXPECT_FALSE(run.model.IsLoggedIn());
  // An empty dump means that not even an empty section was created.
  EXPECT_EQ(test::DumpStore(), "");
  EXPECT_FALSE(std::ifstream(MimePackagePath()).good());
}

TEST_F(SettingsModelTest, ALaterRunWithTheRightPasswordLoadsTheStoredSettings) {
  Install();
  test::RecordingSink sink;
  // The three changed values differ from their defaults (1 for the logging level, 10000 for the
  // size), so a run that fell back to defaults would be noticed.
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "Encryption", "Logging Level", 2), 1);
  ASSERT_EQ(StoreRegText(&sink, kRootSettings, "Wipe", "ListFile", "/elsewhere/list.wip"), 1);
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "Filter Size", "Max", 4711), 1);

  test::FakeLogin login;
  login.typed = "first choice";
  ProgramRun run(login);
  ASSERT_EQ(run.Start(), 1);
  EXPECT_EQ(login.chooseCalls, 0);
  EXPECT_EQ(login.enterCalls, 1);
  EXPECT_FALSE(run.model.IsFirstRun());
  EXPECT_TRUE(run.model.IsLoggedIn());
  EXPECT_EQ(run.model.running().encryption.loggingLevel, 2u);
  EXPECT_EQ(run.model.running().wipe.listFile, "/elsewhere/list.wip");
  // Filter values go into the FilterSet whose address the model was given, not into running().
  EXPECT_EQ(run.filter.size.dwMax, 4711u);
  EXPECT_EQ(run.model.running().defaultKeys, test::FakeBuiltInKeys());
  EXPECT_TRUE(run.sink.errors.empty());
}

// A failed login does not stop the program. Start still gives 1, but the settings are the built-in
// ones and the store is closed to saving.
TEST_F(SettingsModelTest, AWrongOrCancelledPasswordRunsOnBuiltInDefaultsAndWritesNothing) {
  Install();
  test::RecordingSink sink;
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "Encryption", "Logging Level", 2), 1);
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "Filter Size", "Max", 4711), 1);
  const std::string before = test::DumpStore();

  // The first password differs from the right one just in its capital letter; the second stands
  // for a cancelled dialog. Both must end in the same state.
  for (const std::optional<std::string>& typed :
       {std::optional<std::string>("First choice"), std::optional<std::string>()}) {
    test::FakeLogin login;
    login.typed = typed;
    ProgramRun run(login);
    ASSERT_EQ(run.Start(), 1);
    EXPECT_FALSE(run.model.IsLoggedIn());
    // The default of 1, not the 2 that is stored: the load must not have happened. The filter
    // maximum below shows the same with 10000 against 4711.
    EXPECT_EQ(run.model.running().encryption.loggingLevel, 1u);
    EXPECT_EQ(run.model.running().general.logFile, kState + "/KSV98.LOG");
    EXPECT_EQ(run.model.running().defaultKeys, test::FakeBuiltInKeys());
    EXPECT_EQ(run.filter.size.dwMax, 10000u);
    // Saving is refused while not logged in.
    EXPECT_EQ(run.model.StoreSettingNumber(&run.sink, "Encryption", "Logging Level", 0), 0);
    EXPECT_EQ(run.model.StoreSettingText(&run.sink, "General", "LogFile", "/x.log"), 0);
    // The refused saves return 0 without a box, so the caller alone learns of them from the
    // result.
    EXPECT_TRUE(run.sink.errors.empty());
    EXPECT_EQ(test::DumpStore(), before);
  }
}

// The run first starts on defaults (0 for "Create Folder", although 3 is stored) and gets the
// stored values when Login succeeds later, without being started again.
TEST_F(SettingsModelTest, LoggingInLaterLoadsTheStoredSettingsAndAllowsSaving) {
  Install();
  test::RecordingSink sink;
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "Decryption", "Create Folder", 3), 1);
  test::FakeLogin login;
  ProgramRun run(login);
  ASSERT_EQ(run.Start(), 1);
  EXPECT_EQ(run.model.running().decryption.createFolder, 0u);

  // Takes effect on the run that already exists, because its hooks refer to this login.
  login.typed = "first choice";
  ASSERT_EQ(run.model.Login(&run.sink), 1);
  EXPECT_TRUE(run.model.IsLoggedIn());
  EXPECT_EQ(run.model.running().decryption.createFolder, 3u);
  EXPECT_EQ(run.model.StoreSettingNumber(&run.sink, "Decryption", "Create Folder", 1), 1);
  EXPECT_EQ(test::StoredValue(kHkcu + "Decryption", "Create Folder")->data, NumberData(1));
  // A value of the table keeps its type.
  EXPECT_EQ(run.model.StoreSettingText(&run.sink, "Decryption", "Create Folder", "1"), 0);
  // Saving a number as text is refused with the code for a failed write, and the 1 stored just
  // before stays. Otherwise the next load would find a value of the wrong type.
  EXPECT_EQ(LastErrorCode, 2035u);
  EXPECT_EQ(test::StoredValue(kHkcu + "Decryption", "Create Folder")->data, NumberData(1));
}

// A stored value that cannot be read with its type and buffer: message 2037, its default, and the
// load goes on.
struct BadValueCase {
  const char* label;
  std::string section, name;
  RegType type;
  std::vector<uint8_t> data;  // empty with type Any: the value is missing
  // The number the message shows after "errno"; 0 means that the lookup worked but the type or
  // length did not fit.
  long error;
};
void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.label; }

class BadValueTest : public SettingsModelTest, public ::testing::WithParamInterface<BadValueCase> {};

// The set-up stores the defaults, so every case can use the same checks: the bad value falls back
// to its default, and the others are read from the store with the same content.
TEST_P(BadValueTest, IsReportedAndTakesItsDefault) {
  const BadValueCase& c = GetParam();
  Install();
  test::RecordingSink sink;
  // A missing value is made by deleting it, since the store has no call for that. The other cases
  // overwrite it with SetRegValue, which accepts any type, unlike the model's own saving calls.
  if (c.type == RegType::Any) {
    ASSERT_TRUE(test::DeleteStoredValue(kHkcu + c.section, c.name));
  } else {
    RegKey key;
    ASSERT_EQ(CreateRegKey(&sink, &key, kRootSettings, c.section), 1);
    ASSERT_EQ(
        SetRegValue(&sink, key, kRootSettings, c.name, c.data.data(), c.type, static_cast<uint32_t>(c.data.size())), 1);
  }
  // Read last of all: shows that the load went on after the bad value.
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "Filter Attribute", "Exact", 1), 1);
  test::FakeLogin login;
  login.typed = "first choice";
  ProgramRun run(login);
  ASSERT_EQ(run.Start(), 1);
  // Exactly one box: a single bad value must not make its neighbours fail.
  ASSERT_EQ(run.sink.errors.size(), 1u);
  EXPECT_EQ(run.sink.errors[0].caption, "QueryRegValue()");
  EXPECT_EQ(run.sink.errors[0].text, "QueryRegValue() : RegQueryKeyEx() failed for key " + kPrefix + c.name +
                                         " with errno " + std::to_string(c.error) +
                                         " ! Loading default application value !");
  // Defaults where the value was bad, stored values elsewhere.
  const Settings& s = run.model.running();
  EXPECT_EQ(s.encryption.loggingLevel, 1u);
  EXPECT_EQ(s.general.logFile, kState + "/KSV98.LOG");
  EXPECT_EQ(s.wipe.sortListView, 1u);
  // The expected filter is the default one with "Exact" set to 1. Comparing the whole set shows
  // both that a bad date was replaced and that the last section was still loaded.
  FilterSet expected;
  AllocateFilterMember(nullptr, expected, kNow);
  expected.attrib.fExact = 1;
  EXPECT_EQ(run.filter, expected);
  // A value replaced by its default does not count as a failure of the load, so the code is clear
  // again at the end although a box was shown.
  EXPECT_EQ(LastErrorCode, 0u);
}

// The long path has 260 characters and a zero, 261 bytes, and gives EOVERFLOW. The date of ten
// bytes fits its buffer and has the right type, but is too short for a date, so it is refused with
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadValueTest,
    ::testing::Values(
        BadValueCase{"number_stored_as_text", "Encryption", "Logging Level", RegType::Text, TextData("2"), 0},
        BadValueCase{"path_too_long", "General", "LogFile", RegType::Text, TextData(std::string(260, 'x')), EOVERFLOW},
        BadValueCase{"text_stored_as_number", "General", "LogFile", RegType::Number, NumberData(1), 0},
        BadValueCase{"missing_sort_list_view", "Wipe", "Sort ListView", RegType::Any, {}, ENOENT},
        BadValueCase{"date_of_ten_bytes", "Filter Date", "From", RegType::Binary, std::vector<uint8_t>(10, 1), 0},
        BadValueCase{"date_stored_as_text", "Filter Date", "To", RegType::Text, TextData("today"), 0}),
    [](const auto& info) { return std::string(info.param.label); });

// The bad values are written in another order than they are loaded, and the boxes must follow the
// load. "KeyFile" is spoiled first here but reported second.
TEST_F(SettingsModelTest, BadValuesAreReportedInLoadOrderAndGoodOnesStillLoad) {
  Install();
  test::RecordingSink sink;
  // "General" loads "LogFile" before "KeyFile"; "Decryption" its texts before its numbers.
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "General", "KeyFile", 1), 1);
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "General", "LogFile", 1), 1);
  ASSERT_EQ(StoreRegText(&sink, kRootSettings, "Decryption", "Create Folder", "1"), 1);
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "Decryption", "Temporary Folder", 1), 1);
  // A good number in the same section as two bad values. It must still arrive.
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "Decryption", "Wipe Passes", 9), 1);
  test::FakeLogin login;
  login.typed = "first choice";
  ProgramRun run(login);
  ASSERT_EQ(run.Start(), 1);
  std::vector<std::string> failed;
  for (const auto& box : run.sink.errors) {
    // Cuts the value name out of the message: it starts right behind the prefix and ends before "
    // with errno". The section is not part of the message, so the name stands alone.
    const size_t at = box.text.find(kPrefix) + kPrefix.size();
    failed.push_back(box.text.substr(at, box.text.find(" with errno") - at));
  }
  EXPECT_EQ(failed, (std::vector<std::string>{"LogFile", "KeyFile", "Temporary Folder", "Create Folder"}));
  EXPECT_EQ(run.model.running().decryption.wipePasses, 9u);
  EXPECT_EQ(run.model.running().decryption.temporaryFolder, "/var/scratch");
}

// Unlike a value of the wrong type, a key that cannot be decoded has no default to fall back on:
// the load stops and Start gives 0.
TEST_F(SettingsModelTest, AStoredKeyThatCannotBeDecodedEndsTheLoad) {
  Install();
  // The text itself is valid and can be read, so the failure comes from decoding it. That is why
  // no box is shown at the end.
  ASSERT_EQ(StoreRegText(nullptr, kRootSettings, "Passwords", "DES  CBC", "NOT HEX AT ALL!!"), 1);
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Passwords", "Min Key Len", 9), 1);
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "General", "Limit LogFile Size", 1), 1);
  test::FakeLogin login;
  login.typed = "first choice";
  ProgramRun run(login);
  EXPECT_EQ(run.Start(), 0);
  // What was read before stays; nothing after it was read.
  EXPECT_EQ(run.model.running().passwords.minKeyLen, 9u);
  // "DES  ECB" comes before the broken "DES  CBC" and was decoded. "General" is loaded after the
  // passwords, so its limit still has the default 0 and not the stored 1.
  EXPECT_EQ(run.model.running().defaultKeys[0], test::FakeBuiltInKeys()[0]);
  EXPECT_EQ(run.model.running().general.limitLogFileSize, 0u);
  EXPECT_TRUE(run.sink.errors.empty());
}

// A missing value is replaced, but a missing section ends the load, because the model opens
// sections and does not create them while loading.
TEST_F(SettingsModelTest, AMissingSectionEndsTheLoadWith2036) {
  Install();
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Wipe", "Wipe Passes", 8), 1);
  ASSERT_EQ(StoreRegNumber(nullptr, kRootSettings, "Filter Attribute", "Exact", 1), 1);
  ASSERT_TRUE(test::DeleteStoredKey(kHkcu + "Filter Size"));
  test::FakeLogin login;
  login.typed = "first choice";
  ProgramRun run(login);
  EXPECT_EQ(run.Start(), 0);
  EXPECT_EQ(LastErrorCode, 2036u);
  ASSERT_EQ(run.sink.errors.size(), 1u);
  EXPECT_EQ(run.sink.errors[0].text,
            "OpenRegKey() : RegOpenKeyEx() failed for key " + kPrefix + "Filter Size with errno 2");
  // The values on either side of the gap show where the load stopped: "Wipe" comes before "Filter
  // Size" and was read, "Filter Attribute" comes after it and was not.
  EXPECT_EQ(run.model.running().wipe.wipePasses, 8u);
  EXPECT_EQ(run.filter.attrib.fExact, 0u);
}

// Without the stored login key no password can be checked, so start-up ends before the dialog
// appears. Other missing values would just take their defaults.
TEST_F(SettingsModelTest, AMissingLoginKeyEndsStartUp) {
  Install();
  ASSERT_TRUE(test::DeleteStoredValue(kHkcu + "Passwords", "Login Key"));
  test::FakeLogin login;
  login.typed = "first choice";
  ProgramRun run(login);
  EXPECT_EQ(run.Start(), 0);
  EXPECT_EQ(LastErrorCode, 2037u);
  EXPECT_EQ(login.enterCalls, 0);
}

// Separates three states: no section, a section without the value, and a value of some type. With
// sectionExists false the type and data are not used.
struct InstalledCase {
  const char* label;
  bool sectionExists;
  RegType type;
  std::vector<uint8_t> data;  // empty with type Any: no "Installed" value
  bool setUpRuns;
};
void PrintTo(const InstalledCase& c, std::ostream* os) { *os << c.label; }

class InstalledMarkerTest : public SettingsModelTest, public ::testing::WithParamInterface<InstalledCase> {};

TEST_P(InstalledMarkerTest, DecidesWhetherTheSetUpRuns) {
  const InstalledCase& c = GetParam();
  test::RecordingSink sink;
  // A value unlike the default of 32767. If it is still 99 afterwards, the set-up did not run.
  ASSERT_EQ(StoreRegNumber(&sink, kRootSettings, "General", "Maximal LogFile Size", 99), 1);
  if (c.sectionExists) {
    RegKey key;
    ASSERT_EQ(CreateRegKey(&sink, &key, kRootSettings, "UnInstall"), 1);
    if (c.type != RegType::Any) {
      ASSERT_EQ(SetRegValue(&sink, key, kRootSettings, "Installed", c.data.data(), c.type,
                            static_cast<uint32_t>(c.data.size())),
                1);
    }
  }
  test::FakeLogin login;
  ProgramRun run(login);
  // The result is 1 whether or not the set-up ran, so the dialog count and IsFirstRun have to tell
  // the two apart.
  EXPECT_EQ(run.model.CheckFirstRun(&run.sink), 1);
  EXPECT_EQ(login.chooseCalls, c.setUpRuns ? 1 : 0);
  EXPECT_EQ(run.model.IsFirstRun(), c.setUpRuns);
  // A set-up overwrites every section with its defaults.
  EXPECT_EQ(test::StoredValue(kHkcu + "General", "Maximal LogFile Size")->data, NumberData(c.setUpRuns ? 32767 : 99));
  EXPECT_TRUE(run.sink.errors.empty());
}

// The presence of the marker decides, not its content: a stored 0 counts as installed just like 1.
// A text counts too if it is short: "abc" with its zero takes 4 bytes, the size of a number, while
// "installed" takes 10 and makes the set-up run again.
INSTANTIATE_TEST_SUITE_P(Cases, InstalledMarkerTest,
                         ::testing::Values(InstalledCase{"no_section", false, RegType::Any, {}, true},
                                           InstalledCase{"section_without_value", true, RegType::Any, {}, true},
                                           InstalledCase{"number_one", true, RegType::Number, NumberData(1), false},
                                           InstalledCase{"number_zero", true, RegType::Number, NumberData(0), false},
                                           InstalledCase{"short_text", true, RegType::Text, TextData("abc"), false},
                                           InstalledCase{"long_text", true, RegType::Text, TextData("installed"),
                                                         true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Two instances started together: the set-up runs once.
TEST_F(SettingsModelTest, TwoInstancesStartedTogetherRunTheSetUpOnceThreads) {
  // Both runs share this login, so chooseCalls counts the dialogs of both. The delay holds the
  // first set-up open long enough for the second instance to arrive in the middle of it.
  test::FakeLogin login;
  login.chooseDelayMs = 200;
  ProgramRun first(login), second(login);
  // Each thread writes its own element, and the results are read after both joins, so they need no
  // lock.
  int results[2] = {};
  std::thread a([&] { results[0] = first.model.CheckFirstRun(&first.sink); });
  std::thread b([&] { results[1] = second.model.CheckFirstRun(&second.sink); });
  a.join();
  b.join();
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 1);
  EXPECT_EQ(login.chooseCalls, 1);
  // One of the two did the set-up and the other did not; which one is left open.
  EXPECT_NE(first.model.IsFirstRun(), second.model.IsFirstRun());
}

// The same race across processes, where a lock inside one process would not help.
TEST_F(SettingsModelTest, TwoInstancesStartedTogetherRunTheSetUpOnceProcesses) {
  // Counters in memory are separate after a fork, so each password choice is recorded as a line in
  // a file that both children can reach.
  const std::string marks = home_.dir().File("choices");
  std::vector<pid_t> children;
  for (int i = 0; i < 2; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      test::FakeLogin login;
      LoginHooks hooks = login.Hooks();
      // Replaces the fake's dialog by one that leaves its mark and then waits, which keeps the
      // set-up open for the other child.
      hooks.chooseLoginPassword = [&](UiSink*) -> std::optional<SecretBuffer> {
        // Opened for appending, so a second choice would add a line and not hide the first.
        FILE* f = std::fopen(marks.c_str(), "a");
        std::fputs("chosen\n", f);
        std::fclose(f);
        ::usleep(200000);
        return SecretBuffer("first choice");
      };
      FilterSet filter;
      SettingsModel model(&filter);
      model.SetLoginHooks(std::move(hooks));
      model.PrepareDefaults(nullptr, Context());
      ::_exit(model.CheckFirstRun(nullptr) && model.LoginAndLoadSettings(nullptr) ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    // The exit code is the only result that comes back from a child: 0 when both start-up steps
    // gave 1. The child that skipped the set-up still succeeds, even when its password does not
    // match, because it then runs on defaults.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // One line means one choice for both processes together.
  EXPECT_EQ(test::ReadFile(marks), "chosen\n");
  EXPECT_EQ(test::StoredValue(kHkcu + "UnInstall", "Installed")->data, NumberData(1));
}

// The run is not started, so the values changed here are those that PrepareDefaults set and
// nothing is read from the store. The filter maximum must stay at 5, while an error code from
// before is cleared.
TEST_F(SettingsModelTest, UseDefaultSettingsRestoresTheBuiltInValuesButNotTheFilter) {
  test::FakeLogin login;
  ProgramRun run(login);
  run.model.running().encryption.wipePasses = 9;
  run.model.running().passwords.minKeyLen = 12;
  run.model.running().defaultKeys[0] = SecretBuffer("00");
  run.filter.size.dwMax = 5;
  LastErrorCode = kMsgQueryValue;
  EXPECT_EQ(run.model.UseDefaultSettings(&run.sink), 1);
  EXPECT_EQ(run.model.running().encryption.wipePasses, 3u);
  EXPECT_EQ(run.model.running().passwords.minKeyLen, 6u);
  EXPECT_EQ(run.model.running().defaultKeys, test::FakeBuiltInKeys());
  EXPECT_EQ(run.filter.size.dwMax, 5u);
  EXPECT_EQ(LastErrorCode, 0u);
}

// The folder "/" and folders with a slash at the end check the joining: the slash is added just
// where it is missing, so "/" gives "/KSV98.KEY" and not "//KSV98.KEY".
TEST(StartupDefaults, UserFilesResolveAgainstTheStartFolderAndProgramFilesAgainstTheStateFolder) {
  const struct {
    std::string folder, state, keyFile, logFile;
  } cases[] = {{"/work/start", kState, "/work/start/KSV98.KEY", kState + "/KSV98.LOG"},
               {"/", "/s", "/KSV98.KEY", "/s/KSV98.LOG"},
               {"/trailing/", "/s/", "/trailing/KSV98.KEY", "/s/KSV98.LOG"}};
  for (const auto& c : cases) {
    Settings s;
    ApplyStartupDefaults({"/bin/tessaro", c.folder, "/tmp", kNow, c.state}, &s);
    EXPECT_EQ(s.general.keyFile, c.keyFile);
    EXPECT_EQ(s.encryption.archiveName, c.folder + (c.folder.back() == '/' ? "" : "/") + "archive.ksv98");
    EXPECT_EQ(s.general.logFile, c.logFile);
    EXPECT_EQ(s.decryption.listFile, PathInFolder(c.state, "KSV98.DEC"));
    // The folder itself is taken over as it was given, with its slash at the end if it had one.
    EXPECT_EQ(s.wipe.addFolder, c.folder);
  }
  // An absolute name stays as it is; a relative one lands in the state folder.
  EXPECT_EQ(ProgramFilePath(kState, "/var/log/own.log"), "/var/log/own.log");
  EXPECT_EQ(ProgramFilePath(kState, "logs/own.log"), kState + "/logs/own.log");
}

// Sets one environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copies the old value, because the pointer from getenv may no longer be valid once the
    // variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value removes the variable, which is not the same as setting it to an empty text.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // A variable that was not set before is removed again, so later tests do not find an empty one
  // in its place.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Keeps the pointer and not a copy, so the name must outlive the object. The string literals
  // used here do.
  const char* name_;
  std::optional<std::string> old_;
};

// Reading the context also creates the state folder, so the test can examine it right after the
// call.
TEST(StartupDefaults, TheStartupContextMakesThePrivateStateFolder) {
  test::IsolatedHome home;
  const std::string root = home.dir().File("");
  {
    // The temporary string lives until the constructor returns. That is enough, since setenv makes
    // its own copy.
    ScopedEnv state("XDG_STATE_HOME", (root + "xdg-state").c_str());
    const auto context = ReadStartupContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->programPath.front(), '/');
    EXPECT_EQ(context->startFolder.front(), '/');
    EXPECT_EQ(context->stateFolder, root + "xdg-state/tessaro");
    struct stat st {};
    ASSERT_EQ(::stat(context->stateFolder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Logs and lists of file names go into this folder, so it must be open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // Without the variable (or with a relative one) the folder is ~/.local/state/tessaro.
  for (const char* value : {static_cast<const char*>(nullptr), "relative/state"}) {
    ScopedEnv state("XDG_STATE_HOME", value);
    // Points the home folder into the temporary one as well, as this part creates its folders
    // below it. Both variables are put back at the end of each round.
    ScopedEnv userHome("HOME", (root + "user").c_str());
    const auto context = ReadStartupContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->stateFolder, root + "user/.local/state/tessaro");
  }
}

}  // namespace
}  // namespace tessaro
