#pragma once
// Shared pieces of the key tests: a registry database of the test's own, a "Passwords" section set up
// the way the first run writes it, and a way to make one registry write fail.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "keys/stored_key_store.h"
#include "log/log_file.h"
#include "tests/support/temp_dir.h"

namespace tessaro::test {

// Points TESSARO_HOME (the registry), XDG_DATA_HOME (the file-type registration) and
// XDG_RUNTIME_DIR (the first-run lock) at a fresh folder for the test's lifetime.
class RegistryHome {
 public:
  RegistryHome();
  ~RegistryHome();
  RegistryHome(const RegistryHome&) = delete;
  RegistryHome& operator=(const RegistryHome&) = delete;

  const TempDir& dir() const { return dir_; }
  // Every byte the store holds on disk (database and journal files), to look for secrets in.
  std::string StoreBytes() const;

 private:
  TempDir dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// The shipped built-in keys.
DefaultKeyTable ShippedKeys();

// Writes "Login Key" of `typedPassword` and `keys` protected under it, as the first run does. False
// when a write failed.
bool WritePasswordsSection(std::string_view typedPassword, const DefaultKeyTable& keys);

// From now on every rewrite of the registry value `valueName` fails.
void FailRewritesOf(std::string_view valueName);

// An open program log in `dir`; its lines are read back with LogText.
std::unique_ptr<LogWorkFile> OpenTestLog(const TempDir& dir);
std::string LogText(const LogWorkFile& log);

}  // namespace tessaro::test
