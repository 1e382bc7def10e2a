/*
 * Gives the key tests a registry of their own, fills it with protected keys and checks what a
 * password opens. RegistryHome redirects the environment variables first, and the other registry
 * helpers then work on whichever database those variables select at the time of the call. A
 * section is built by making a login and protecting each key under that login's key; KeysOpenWith
 * walks the same chain backwards, from typed password to protection key to plain keys. Write
 * failures are injected with SQL triggers inside the database itself, so they also hit connections
 * opened by the code under test.
 */
#include "tests/keys/keys_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "keys/built_in_keys.h"
#include "keys/key_protection.h"
#include "keys/login_password.h"
#include "keys/login_verifier.h"
#include "settings/registry_file.h"
#include "settings/registry_store.h"

namespace tessaro::test {

RegistryHome::RegistryHome() {
  const std::pair<const char*, std::string> variables[] = {
      {"TESSARO_HOME", dir_.path()},
      {"XDG_DATA_HOME", dir_.File("data")},
      {"XDG_STATE_HOME", dir_.File("state")},
      {"XDG_RUNTIME_DIR", dir_.File("run")}};
  for (const auto& [name, value] : variables) {
    const char* previous = std::getenv(name);
    // A variable that was unset is remembered as nullopt, not as an empty string, so that the
    // destructor can remove it again instead of leaving it set to nothing.
    saved_[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv(name, value.c_str(), 1);
  }
  mkdir(dir_.File("run").c_str(), 0700);
}

// Puts back what this object found, not a fixed default. Homes can therefore be nested: an inner
// one leads the registry away for its scope and hands it back to the outer one, as long as they
// are destroyed in reverse order.
RegistryHome::~RegistryHome() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

std::string RegistryHome::StoreBytes() const {
  std::string all;
  // SQLite can keep committed rows in the write-ahead log until a checkpoint, so a search of the
  // main file alone could miss them.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) all += ReadFile(RegistryDatabasePath() + suffix);
  return all;
}

DefaultKeyTable ShippedKeys() {
  DefaultKeyTable keys;
  ApplyDefaultKeysText(nullptr, ShippedDefaultKeysText(), "shipped", &keys);
  return keys;
}

// Each keys[i] belongs to kStoredKeys[i]; the two tables are walked with one index. The keys are
// protected under login->key, the derived key, and not under the password's hex form.
bool WritePasswordsSection(std::string_view typedPassword, const DefaultKeyTable& keys) {
  const auto login = MakeNewLogin(MakeRunningLoginPassword(typedPassword));
  RegKey key;
  if (!login || !CreateRegKey(nullptr, &key, kRootSettings, kPasswordsSection)) return false;
  if (!WriteStoredLogin(nullptr, key, login->stored)) return false;
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    const auto stored = ProtectKey(login->key, keys[i], kStoredKeys[i].keyId);
    if (!stored || !SetRegText(nullptr, key, kRootSettings, kStoredKeys[i].valueName, *stored)) return false;
  }
  // A failed flush counts as a failed write, so the caller learns about it here and not at a later
  // read.
  return key.Flush();
}

bool ImportOldFormPasswords() {
  std::string error;
  const bool imported = ImportRegistryFile(TESSARO_KEYS_TEST_DATA "/old_form_passwords.reg", &error) != 0;
  EXPECT_TRUE(imported) << error;
  return imported;
}

StoredLogin ReadLogin() {
  StoredLogin login;
  RegKey key;
  // EXPECT is used because ASSERT cannot return from a function with a result. After a failure the
  // caller still gets a StoredLogin, so a test goes on with whatever was read.
  EXPECT_TRUE(OpenRegKey(nullptr, &key, kRootSettings, kPasswordsSection, RegAccess::Read) &&
              ReadStoredLogin(nullptr, key, &login));
  return login;
}

::testing::AssertionResult KeysOpenWith(std::string_view typedPassword, const DefaultKeyTable& expected) {
  // The login is read afresh on each call, so the answer reflects the store after a change and not
  // a key the test still holds.
  const auto protectionKey = OpenStoredLogin(MakeRunningLoginPassword(typedPassword), ReadLogin());
  if (!protectionKey) return ::testing::AssertionFailure() << "the password does not verify";
  RegKey key;
  if (!OpenRegKey(nullptr, &key, kRootSettings, kPasswordsSection, RegAccess::Read))
    return ::testing::AssertionFailure() << "no Passwords section";
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    const StoredKeySlot& slot = kStoredKeys[i];
    std::string stored;
    if (!QueryRegText(nullptr, key, kRootSettings, slot.valueName, slot.bufferSize(), &stored))
      return ::testing::AssertionFailure() << slot.valueName << " unreadable";
    const auto plain = UnprotectKey(*protectionKey, stored, slot.keyId);
    // A value that cannot be opened and one that opens to different text are reported alike.
    if (!plain || plain->view() != expected[i].view())
      return ::testing::AssertionFailure() << slot.valueName << " opens to another key";
  }
  return ::testing::AssertionSuccess();
}

namespace {

void RunSql(const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(RegistryDatabasePath().c_str(), &db), SQLITE_OK);
  // Waits up to five seconds when another connection holds a lock, instead of failing at once with
  // a busy error.
  sqlite3_busy_timeout(db, 5000);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

}  // namespace

void FailWritesOf(std::string_view valueName) {
  // A trigger body takes no parameters: the name goes in as a literal (the test's own names only).
  for (const char* event : {"INSERT", "UPDATE"}) {
    // A trigger covers one kind of event, hence one for a first write and one for an overwrite.
    // RAISE(ABORT) undoes the current statement and returns an error, but leaves an open
    // transaction to the caller, whose own rollback is thereby put to the test.
    RunSql(std::string("CREATE TRIGGER failing_") + event + " BEFORE " + event + " ON reg_value WHEN NEW.name = '" +
           std::string(valueName) + "' BEGIN SELECT RAISE(ABORT, 'simulated write failure'); END");
  }
}

// The triggers live in the database file until dropped. Without IF EXISTS the statement is an
// error when they are absent, so call this only after FailWritesOf on the same registry.
void StopFailingWrites() { RunSql("DROP TRIGGER failing_INSERT; DROP TRIGGER failing_UPDATE"); }

std::unique_ptr<LogWorkFile> OpenTestLog(const TempDir& dir) {
  return CreateFileLog(nullptr, dir.File("program.log"), dir.path());
}

std::string LogText(const LogWorkFile& log) { return ReadFile(log.szWorkPath); }

}  // namespace tessaro::test
