/*
 * Exercises the registry-style calls on the SQLite store: create, open, set and query through a
 * RegKey, or in one step through the StoreReg functions. Each call returns 1 or 0. A failure also
 * sets the global LastErrorCode and sends one box to the sink, and the tests compare both exactly.
 * Later tests go below that interface to file permissions, writers in two processes, tree order,
 * reads across connections and rollback. Each test works in its own IsolatedHome, and the helpers
 * of that header read the database directly to confirm what was really stored.
 */
#include "settings/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/settings/isolated_home.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

// Messages and RegKey::path() show a path without its hive, while the database helpers need it
// with the hive in front. Hence the two constants.
const std::string kPrefix = "Software\\Halvorn GmbH\\Tessaro for Windows 98\\CurrentVersion\\";
const std::string kHkcuPrefix = "HKEY_CURRENT_USER\\" + kPrefix;

// Gives 0 when the file cannot be examined, so a missing file fails a comparison with 0600 or
// 0700. The mask keeps the set-id and sticky bits, which must be clear as well.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// LastErrorCode is global and outlives a test, so it is cleared first. A code left by an earlier
// test would otherwise spoil the checks for 0.
class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { LastErrorCode = 0; }
  test::IsolatedHome home_;
  test::RecordingSink sink_;
};

TEST_F(RegistryStoreTest, ValuesReadBackWithTheirTypesAndAnExistingKeyKeepsThem) {
  {
    // The inner block destroys this key before the second one is opened, so the values below come
    // from the database and not from a key that is still open.
    RegKey key;
    ASSERT_EQ(CreateRegKey(&sink_, &key, kRootSettings, "Encryption"), 1);
    EXPECT_EQ(key.path(), kPrefix + "Encryption");
    EXPECT_EQ(SetRegText(&sink_, key, kRootSettings, "ListFile", "/home/u/KSV98.ENC"), 1);
    EXPECT_EQ(SetRegNumber(&sink_, key, kRootSettings, "Wipe Passes", 7), 1);
    // Pairs of bytes, lowest first: 0xd5, 0x07 is 0x07d5, or 2005. The first and last byte are
    // checked after reading to show that the full length came back.
    const uint8_t date[16] = {0xd5, 0x07, 12, 0, 3, 0, 15, 0, 10, 0, 20, 0, 30, 0, 0x10, 0x02};
    EXPECT_EQ(SetRegValue(&sink_, key, kRootSettings, "From", date, RegType::Binary, 16), 1);
  }
  // Creating it again opens it with its values.
  RegKey key;
  ASSERT_EQ(CreateRegKey(&sink_, &key, kRootSettings, "Encryption"), 1);
  std::string text;
  uint32_t number = 0;
  uint8_t date[16] = {};
  uint32_t size = 0;
  EXPECT_EQ(QueryRegText(&sink_, key, kRootSettings, "ListFile", kPathBufferSize, &text), 1);
  EXPECT_EQ(text, "/home/u/KSV98.ENC");
  EXPECT_EQ(QueryRegNumber(&sink_, key, kRootSettings, "Wipe Passes", &number), 1);
  EXPECT_EQ(number, 7u);
  // The last argument receives the number of bytes that were stored, which may be less than the
  // buffer holds.
  EXPECT_EQ(QueryRegValue(&sink_, key, kRootSettings, "From", date, RegType::Binary, 16, &size), 1);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(date[0], 0xd5);
  EXPECT_EQ(date[15], 0x02);
  // Text is stored with its terminating zero.
  EXPECT_EQ(test::StoredValue(kHkcuPrefix + "Encryption", "ListFile")->data.size(), text.size() + 1);
  EXPECT_TRUE(sink_.errors.empty());
  EXPECT_EQ(LastErrorCode, 0u);
}

// No key is created beforehand; the store call makes the section itself. Section and value are
// written as "Filter Size" and "Max" but found as "filter size" and "MAX".
TEST_F(RegistryStoreTest, StoreRegValueCreatesAMissingSectionAndKeyNamesIgnoreCase) {
  EXPECT_EQ(StoreRegNumber(&sink_, kRootSettings, "Filter Size", "Max", 10000), 1);
  RegKey key;
  ASSERT_EQ(OpenRegKey(&sink_, &key, kRootSettings, "filter size", RegAccess::Read), 1);
  uint32_t number = 0;
  EXPECT_EQ(QueryRegNumber(&sink_, key, kRootSettings, "MAX", &number), 1);
  EXPECT_EQ(number, 10000u);
  // The default value of a class-root key.
  EXPECT_EQ(StoreRegText(&sink_, kRootClasses, ".ksv98", "", "Tessaro"), 1);
  EXPECT_EQ(test::StoredValue("HKEY_CLASSES_ROOT\\.ksv98", "")->data,
            (std::vector<uint8_t>{'T', 'e', 's', 's', 'a', 'r', 'o', 0}));
}

// Empty storedData means that the value is not written at all. An error of 0 means the lookup
// itself worked and the value was refused for its type.
struct ReadFailureCase {
  const char* label;
  RegType storedType;
  std::string storedData;
  RegType expectedType;
  uint32_t bufferSize;
  long error;  // the system result the message shows
};
void PrintTo(const ReadFailureCase& c, std::ostream* os) { *os << c.label; }

// RegistryStoreTest already derives from ::testing::Test, so the parameter comes in through the
// interface class. TestWithParam would bring in a second Test base.
class ReadFailureTest : public RegistryStoreTest, public ::testing::WithParamInterface<ReadFailureCase> {};

TEST_P(ReadFailureTest, IsRefusedWithMessage2037) {
  const ReadFailureCase& c = GetParam();
  RegKey key;
  ASSERT_EQ(CreateRegKey(&sink_, &key, kRootSettings, "General"), 1);
  if (!c.storedData.empty()) {
    ASSERT_EQ(SetRegValue(&sink_, key, kRootSettings, "Value", c.storedData.data(), c.storedType,
                          static_cast<uint32_t>(c.storedData.size())),
              1);
  }
  // Has exactly the size that is passed on, so the limit under test is also the real end of the
  // memory.
  std::vector<char> buffer(c.bufferSize);
  EXPECT_EQ(QueryRegValue(&sink_, key, kRootSettings, "Value", buffer.data(), c.expectedType, c.bufferSize), 0);
  EXPECT_EQ(LastErrorCode, 2037u);
  ASSERT_EQ(sink_.errors.size(), 1u);
  EXPECT_EQ(sink_.errors[0].caption, "QueryRegValue()");
  // The message joins the prefix and the value name; the section "General" does not appear in it.
  EXPECT_EQ(sink_.errors[0].text, "QueryRegValue() : RegQueryKeyEx() failed for key " + kPrefix + "Value with errno " +
                                      std::to_string(c.error) + " ! Loading default application value !");
}

// The explicit lengths keep the terminating zero in the stored data. The last two cases have the
// right type but are one byte too long: 260 characters and a zero make 261 bytes for a buffer of
// 260, and 17 bytes meet a buffer of 16. Both give EOVERFLOW, a missing value gives ENOENT.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFailureTest,
    ::testing::Values(
        ReadFailureCase{"missing", RegType::Text, "", RegType::Text, 260, ENOENT},
        ReadFailureCase{"number_stored_as_text", RegType::Text, std::string("32767\0", 6), RegType::Number, 4, 0},
        ReadFailureCase{"short_text_as_number", RegType::Text, std::string("1\0", 2), RegType::Number, 4, 0},
        ReadFailureCase{"text_stored_as_number", RegType::Number, std::string(4, '\1'), RegType::Text, 260, 0},
        ReadFailureCase{"path_of_260_characters", RegType::Text, std::string(260, 'a') + '\0', RegType::Text, 260,
                        EOVERFLOW},
        ReadFailureCase{"date_of_17_bytes", RegType::Binary, std::string(17, '\0'), RegType::Binary, 16, EOVERFLOW}),
    [](const auto& info) { return std::string(info.param.label); });

// The longest text that fits is 259 characters, as its zero fills the last of the 260 bytes.
TEST_F(RegistryStoreTest, TextReadsUpToItsBufferAndNeedsRoomForItsZero) {
  RegKey key;
  ASSERT_EQ(CreateRegKey(&sink_, &key, kRootSettings, "General"), 1);
  const std::string longest(259, 'p');
  ASSERT_EQ(SetRegText(&sink_, key, kRootSettings, "LogFile", longest), 1);
  // Imported text may lack its zero: 260 characters then leave no room for one.
  const std::string unterminated(260, 'q');
  // Written with SetRegValue, since SetRegText would add the zero that this case must lack.
  ASSERT_EQ(SetRegValue(&sink_, key, kRootSettings, "KeyFile", unterminated.data(), RegType::Text, 260), 1);
  std::string text;
  EXPECT_EQ(QueryRegText(&sink_, key, kRootSettings, "LogFile", kPathBufferSize, &text), 1);
  EXPECT_EQ(text, longest);
  EXPECT_EQ(QueryRegText(&sink_, key, kRootSettings, "KeyFile", kPathBufferSize, &text), 0);
  EXPECT_EQ(LastErrorCode, 2037u);
}

// Each failing call adds one box, so the order of the calls here must match the list of expected
// boxes. In the messages errno 2 is ENOENT, 13 is EACCES and 22 is EINVAL.
TEST_F(RegistryStoreTest, KeyFailuresAreReportedWithTheirMessages) {
  RegKey key;
  EXPECT_EQ(OpenRegKey(&sink_, &key, kRootSettings, "Missing", RegAccess::Read), 0);
  EXPECT_EQ(LastErrorCode, 2036u);
  EXPECT_FALSE(key.IsOpen());
  // Root 2 is neither of the two known roots, so the message shows the bare name without the
  // settings prefix.
  EXPECT_EQ(CreateRegKey(&sink_, &key, 2, "Anything"), 0);
  EXPECT_EQ(LastErrorCode, 2034u);
  // Opening below the class root gives 22, not the 2 of a missing key: the root is refused before
  // the key is looked for.
  EXPECT_EQ(OpenRegKey(&sink_, &key, kRootClasses, ".ksv98", RegAccess::Read), 0);
  EXPECT_EQ(LastErrorCode, 2036u);

  ASSERT_EQ(CreateRegKey(&sink_, &key, kRootSettings, "Wipe"), 1);
  // Opened for reading on a key that exists, so the write fails because of the access mode and not
  // because the key is missing.
  RegKey readOnly;
  ASSERT_EQ(OpenRegKey(&sink_, &readOnly, kRootSettings, "Wipe", RegAccess::Read), 1);
  EXPECT_EQ(SetRegNumber(&sink_, readOnly, kRootSettings, "Wipe Passes", 2), 0);
  EXPECT_EQ(LastErrorCode, 2035u);

  const std::vector<test::RecordingSink::Box> expected = {
      {"OpenRegKey()", "OpenRegKey() : RegOpenKeyEx() failed for key " + kPrefix + "Missing with errno 2"},
      {"CreateRegKey()", "CreateRegKey() : RegCreateKeyEx() failed for key Anything with errno 22"},
      {"OpenRegKey()", "OpenRegKey() : RegOpenKeyEx() failed for key .ksv98 with errno 22"},
      {"SetRegValue()", "SetRegValue() : RegSetValueEx() failed for value " + kPrefix + "Wipe Passes with errno 13"},
  };
  // Stops the test on a wrong count, since the loop indexes both lists.
  ASSERT_EQ(sink_.errors.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sink_.errors[i].caption, expected[i].caption);
    EXPECT_EQ(sink_.errors[i].text, expected[i].text);
  }
  EXPECT_TRUE(test::ValueNames(kHkcuPrefix + "Wipe").empty());
}

// The first write creates the folder and the database, so the modes seen here are those the store
// sets by itself.
TEST_F(RegistryStoreTest, DatabaseIsTheOwnersAloneAndItsFolderIsCreatedPrivate) {
  ASSERT_EQ(StoreRegNumber(&sink_, kRootSettings, "UnInstall", "Installed", 1), 1);
  const std::string db = home_.home() + "/registry.db";
  EXPECT_EQ(RegistryDatabasePath(), db);
  EXPECT_EQ(ModeOf(home_.home()), 0700u);
  EXPECT_EQ(ModeOf(db), 0600u);
  // The journal files SQLite keeps beside it get the same permissions.
  for (const char* suffix : {"-wal", "-shm"}) {
    // SQLite keeps these files just while it needs them, so their absence is no failure.
    if (::access((db + suffix).c_str(), F_OK) == 0) {
      EXPECT_EQ(ModeOf(db + suffix), 0600u) << suffix;
    }
  }
}

TEST_F(RegistryStoreTest, WithoutTessaroHomeTheStoreLivesInTheConfigFolder) {
  ::unsetenv("TESSARO_HOME");
  EXPECT_EQ(RegistryDatabasePath(), home_.dir().File("config") + "/tessaro/registry.db");
}

// Two processes writing the same section at once: every write lands and the database stays sound.
TEST_F(RegistryStoreTest, ConcurrentWritersFromTwoProcessesLoseNothing) {
  constexpr int kWrites = 150;
  std::vector<pid_t> children;
  for (int writer = 0; writer < 2; ++writer) {
    // No key is open yet. An SQLite connection must not be carried across a fork, so each child
    // opens its own.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A failed GoogleTest check in the child would not reach the parent, so failures are counted
      // and passed on as the exit code. Leaving with _exit skips the destructors, among them that
      // of home_, which belongs to the parent.
      int failures = 0;
      for (int i = 0; i < kWrites; ++i) {
        const std::string name = "w" + std::to_string(writer) + "_" + std::to_string(i);
        failures += StoreRegNumber(nullptr, kRootSettings, "Encryption", name, static_cast<uint32_t>(i)) ? 0 : 1;
        // Both also rewrite one shared value.
        failures += StoreRegNumber(nullptr, kRootSettings, "Encryption", "Shared", static_cast<uint32_t>(i)) ? 0 : 1;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  RegKey key;
  ASSERT_EQ(OpenRegKey(&sink_, &key, kRootSettings, "Encryption", RegAccess::Read), 1);
  for (int writer = 0; writer < 2; ++writer) {
    for (int i = 0; i < kWrites; ++i) {
      uint32_t n = 0;
      ASSERT_EQ(QueryRegNumber(&sink_, key, kRootSettings, "w" + std::to_string(writer) + "_" + std::to_string(i), &n),
                1);
      EXPECT_EQ(n, static_cast<uint32_t>(i));
    }
  }
  uint32_t shared = 0;
  EXPECT_EQ(QueryRegNumber(&sink_, key, kRootSettings, "Shared", &shared), 1);
  // Each writer ends with 149, so the shared value must be 149 whichever of them finishes last.
  EXPECT_EQ(shared, static_cast<uint32_t>(kWrites - 1));
  // Two times 150 names of their own and the one shared name make 301. A duplicate row for
  // "Shared" would raise the count.
  EXPECT_EQ(test::ValueNames(kHkcuPrefix + "Encryption").size(), 2u * kWrites + 1);
}

// Parents come before their children, parts compare without regard to case and the separator before
// every other byte, the highest bytes last; the spelling of a path stays as written.
TEST_F(RegistryStoreTest, AKeyTreeListsItsKeysInTreeOrder) {
  RegistryDb db;
  ASSERT_TRUE(db.Open());
  const std::string t = "HKEY_CURRENT_USER\\T";
  // Created out of order, and "\a\B\c" before its parents, so neither the order of insertion nor
  // that of the row ids can pass for tree order.
  const std::vector<std::string> created = {"\\a-", "\\\xff", "\\a b", "\\Y",    "\\a\\B\\c", "\\Z",
                                            "\\x",  "\\\xfe", "\\a",   "\\\x01", "\\z\\y",    "\\a\\B"};
  for (const std::string& path : created) ASSERT_TRUE(db.CreateKey(t + path, ""));
  const auto tree = db.KeyTree(t);
  ASSERT_TRUE(tree);
  std::vector<std::string> paths;
  for (const RegKeyRow& row : *tree) paths.push_back(row.path.substr(t.size()));
  // The empty entry is T itself, which was created along with its children. "\a\B" precedes "\a b"
  // and "\a-" because the separator counts as the lowest byte, although a backslash has a higher
  // code than a blank or a hyphen. "\z\y" follows "\Z" as its child, because case is ignored.
  const std::vector<std::string> expected = {"",    "\\\x01", "\\a", "\\a\\B", "\\a\\B\\c", "\\a b", "\\a-",
                                             "\\x", "\\Y",    "\\Z", "\\z\\y", "\\\xfe",    "\\\xff"};
  EXPECT_EQ(paths, expected);
}

// A key's connection keeps its statements between calls: a query it stopped reading must not hold
// on to an old picture of the store, so what another connection writes afterwards is seen.
TEST_F(RegistryStoreTest, AnOpenKeySeesWhatAnotherConnectionWroteAfterItsLastRead) {
  RegKey reader;
  ASSERT_EQ(CreateRegKey(&sink_, &reader, kRootSettings, "Encryption"), 1);
  ASSERT_EQ(SetRegNumber(&sink_, reader, kRootSettings, "Wipe Passes", 1), 1);
  uint32_t number = 0;
  // This read leaves a used statement in the reader's connection, which is the state the test is
  // about.
  ASSERT_EQ(QueryRegNumber(&sink_, reader, kRootSettings, "Wipe Passes", &number), 1);
  {
    // A second connection to the same key, closed at the end of the block. It changes one value
    // and adds another, so both an outdated row and a missing one would be noticed.
    RegKey writer;
    ASSERT_EQ(OpenRegKey(&sink_, &writer, kRootSettings, "Encryption", RegAccess::Full), 1);
    ASSERT_EQ(SetRegNumber(&sink_, writer, kRootSettings, "Wipe Passes", 2), 1);
    ASSERT_EQ(SetRegNumber(&sink_, writer, kRootSettings, "Added", 3), 1);
  }
  EXPECT_EQ(QueryRegNumber(&sink_, reader, kRootSettings, "Wipe Passes", &number), 1);
  EXPECT_EQ(number, 2u);
  EXPECT_EQ(QueryRegNumber(&sink_, reader, kRootSettings, "Added", &number), 1);
  EXPECT_EQ(number, 3u);
}

TEST_F(RegistryStoreTest, AKeyTransactionThatIsNotCommittedLeavesNothing) {
  RegKey key;
  ASSERT_EQ(CreateRegKey(&sink_, &key, kRootSettings, "Passwords"), 1);
  ASSERT_EQ(SetRegText(&sink_, key, kRootSettings, "DES  ECB", "OLD"), 1);
  {
    // The transaction ends with its scope, and without a commit its destructor rolls back. One
    // write replaces a value and the other adds one, so both kinds must be undone.
    RegKeyTransaction transaction(key);
    ASSERT_TRUE(transaction.active());
    EXPECT_EQ(SetRegText(&sink_, key, kRootSettings, "DES  ECB", "NEW"), 1);
    EXPECT_EQ(SetRegText(&sink_, key, kRootSettings, "DES  CBC", "NEW"), 1);
  }
  std::string text;
  EXPECT_EQ(QueryRegText(&sink_, key, kRootSettings, "DES  ECB", 17, &text), 1);
  EXPECT_EQ(text, "OLD");
  EXPECT_EQ(test::ValueNames(kHkcuPrefix + "Passwords"), std::vector<std::string>{"DES  ECB"});
}

}  // namespace
}  // namespace tessaro
