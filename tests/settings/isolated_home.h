#pragma once
// Points the registry store, the user's and the system's data folders and the runtime folder at a
// fresh temporary folder for one test, and restores the environment afterwards.

#include <map>
#include <optional>
#include <string>

#include "settings/registry_db.h"
#include "tests/support/temp_dir.h"

namespace tessaro::test {

class IsolatedHome {
 public:
  IsolatedHome();
  ~IsolatedHome();
  IsolatedHome(const IsolatedHome&) = delete;
  IsolatedHome& operator=(const IsolatedHome&) = delete;

  const TempDir& dir() const { return dir_; }
  std::string home() const { return dir_.File("home"); }
  std::string dataHome() const { return dir_.File("data"); }
  // $XDG_DATA_DIRS: the system's data folders, empty until a test fills them.
  std::string systemData() const { return dir_.File("system-data"); }

 private:
  TempDir dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// Every key and value of both hives as text, read straight from the database: "[path]" lines, then
// "name|type|hex bytes" lines. Compares whole stores.
std::string DumpStore();

// The names of a key's values in the order they were written; empty when the key is missing.
std::vector<std::string> ValueNames(const std::string& keyPath);

// One stored value, or nothing.
std::optional<RegValue> StoredValue(const std::string& keyPath, const std::string& name);

// Removes a value, or a key with its values, behind the store's back (the store itself never deletes).
bool DeleteStoredValue(const std::string& keyPath, const std::string& name);
bool DeleteStoredKey(const std::string& keyPath);

}  // namespace tessaro::test
