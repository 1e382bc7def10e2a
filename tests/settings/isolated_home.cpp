/*
 * Gives a test its own home by pointing environment variables at a temporary directory, and puts
 * the old values back when it is destroyed. The other functions look into or change the registry
 * database that these variables select, so they are meant to be called while an IsolatedHome
 * exists. Each call opens the database for itself and keeps no connection afterwards.
 */
#include "tests/settings/isolated_home.h"

#include <sqlite3.h>

#include <cstdlib>

#include "platform/hex.h"

namespace tessaro::test {
namespace {

// The names that are saved and restored. A variable set in the constructor but absent here would
// stay changed after the test.
constexpr const char* kVariables[] = {"TESSARO_HOME",   "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                      "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_DIRS"};

// Runs one statement with the two texts bound as ?1 and ?2; true when it changed a row.
bool ChangeStore(const char* sql, const std::string& first, const std::string& second) {
  sqlite3* db = nullptr;
  bool changed = false;
  // Opened without the create flag: if there is no database yet, the call fails and returns false
  // rather than leaving an empty file behind.
  if (sqlite3_open_v2(RegistryDatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    // Waits up to ten seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    // SQLite leaves foreign keys off for a new connection unless told otherwise, so this is needed
    // for a deletion to follow the references between the tables.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, first.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 2, second.c_str(), -1, SQLITE_TRANSIENT);
      // A DELETE that matches nothing also ends with SQLITE_DONE, so the number of changed rows is
      // what tells a real deletion from a miss.
      changed = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(db) > 0;
    }
    sqlite3_finalize(stmt);
  }
  // Also needed after a failed open, which can still hand back a handle. Closing or finalizing a
  // null pointer does nothing.
  sqlite3_close_v2(db);
  return changed;
}

}  // namespace

bool DeleteStoredValue(const std::string& keyPath, const std::string& name) {
  return ChangeStore("DELETE FROM reg_value WHERE key_id = (SELECT id FROM reg_key WHERE path = ?1) AND name = ?2",
                     keyPath, name);
}

bool DeleteStoredKey(const std::string& keyPath) {
  // The second condition takes up ?2, because ChangeStore binds two texts to every statement.
  return ChangeStore("DELETE FROM reg_key WHERE path = ?1 AND ?2 = ''", keyPath, "");
}

IsolatedHome::IsolatedHome() {
  for (const char* name : kVariables) {
    const char* value = std::getenv(name);
    // An unset variable is recorded as no value and not as an empty text, so the destructor can
    // remove it again. All values are read before the first one is changed.
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  ::setenv("TESSARO_HOME", home().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
  ::setenv("XDG_STATE_HOME", dir_.File("state").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", dir_.File("run").c_str(), 1);
  // A copy installed on this machine must not change what a test sees.
  ::setenv("XDG_DATA_DIRS", systemData().c_str(), 1);
}

IsolatedHome::~IsolatedHome() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
}

// Turns the two hives into one text, so a test can compare the whole store before and after an
// action. Each value line holds name, type number and data in hex. A tree or value list that
// cannot be read adds no lines.
std::string DumpStore() {
  RegistryDb db;
  if (!db.Open()) return "cannot open";
  std::string out;
  for (const char* hive : {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"}) {
    for (const RegKeyRow& key : db.KeyTree(hive).value_or(std::vector<RegKeyRow>{})) {
      out += "[" + key.path + "]\n";
      for (const RegValue& v : db.Values(key.id).value_or(std::vector<RegValue>{})) {
        out += v.name + "|" + std::to_string(static_cast<int>(v.type)) + "|" + BytesToHex(v.data) + "\n";
      }
    }
  }
  return out;
}

// An empty result can mean that the database did not open, that the key is missing or that it has
// no values.
std::vector<std::string> ValueNames(const std::string& keyPath) {
  RegistryDb db;
  std::vector<std::string> names;
  if (!db.Open()) return names;
  auto id = db.FindKey(keyPath);
  if (!id) return names;
  for (const RegValue& v : db.Values(*id).value_or(std::vector<RegValue>{})) names.push_back(v.name);
  return names;
}

// Returns nothing when the database does not open or the key is missing, so a caller cannot tell
// these two cases apart.
std::optional<RegValue> StoredValue(const std::string& keyPath, const std::string& name) {
  RegistryDb db;
  if (!db.Open()) return std::nullopt;
  auto id = db.FindKey(keyPath);
  if (!id) return std::nullopt;
  return db.GetValue(*id, name);
}

}  // namespace tessaro::test
