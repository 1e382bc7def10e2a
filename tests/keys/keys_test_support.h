#pragma once
// Shared pieces of the key tests: a registry database of the test's own, a "Passwords" section set up
// the way the first run writes it (or as an older version wrote it), checks that the stored keys open
// with a password, and a way to make one registry write fail.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include "keys/stored_key_store.h"

#include "log/log_file.h"
#include "settings/stored_login.h"
#include "tests/support/cheap_login_hash.h"
#include "tests/support/temp_dir.h"

namespace tessaro::test {

// Points TESSARO_HOME (the registry), XDG_DATA_HOME (the file-type registration) and
// XDG_RUNTIME_DIR (the first-run lock) at a fresh folder for the test's lifetime. New stored logins
// are cheap meanwhile (CheapLoginHash).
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
  CheapLoginHash cheap_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// The shipped built-in keys.
DefaultKeyTable ShippedKeys();

// Writes a salted login of `typedPassword` and `keys` protected under it, as the first run does. False
// when a write failed.
bool WritePasswordsSection(std::string_view typedPassword, const DefaultKeyTable& keys);

// The "Passwords" section as an older version wrote it, with a verifier of the old form: imports
// tests/keys/data/old_form_passwords.reg, which holds the shipped keys under kOldFormPassword.
inline constexpr std::string_view kOldFormPassword = "old form pw1";
bool ImportOldFormPasswords();

// The stored login as it is now (a failed read is a test failure).
StoredLogin ReadLogin();
// Success when `typedPassword` verifies against the stored login and every stored key opens with it to
// the key of `expected`.
::testing::AssertionResult KeysOpenWith(std::string_view typedPassword, const DefaultKeyTable& expected);

// From now on every write (first or again) of the registry value `valueName` fails, until
// StopFailingWrites.
void FailWritesOf(std::string_view valueName);
void StopFailingWrites();

// An open program log in `dir`; its lines are read back with LogText.
std::unique_ptr<LogWorkFile> OpenTestLog(const TempDir& dir);
std::string LogText(const LogWorkFile& log);

}  // namespace tessaro::test
