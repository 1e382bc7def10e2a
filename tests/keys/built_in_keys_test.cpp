// The built-in default keys: the shipped file, the user's overrides and the settings hooks.

#include <gtest/gtest.h>

#include <string>

#include "keys/built_in_keys.h"
#include "keys/key_hooks.h"
#include "keys/key_protection.h"
#include "keys/login_password.h"
#include "keys/login_verifier.h"
#include "platform/errors.h"
#include "tests/keys/keys_test_support.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

// Checks how the table of default keys is filled and how the settings hooks carry such a table.
// The shipped text is parsed on its own first. LoadBuiltInKeys then runs with and without a user's
// default_keys.ini in a test home, and its result is compared with the shipped table entry by
// entry. The last test makes a login through the hooks and takes each built-in key through
// protection and back under that login's key.
TEST(BuiltInKeys, TheShippedFileGivesEveryKeyWithItsLength) {
  test::RecordingSink sink;
  DefaultKeyTable keys;
  EXPECT_EQ(ApplyDefaultKeysText(&sink, ShippedDefaultKeysText(), "shipped", &keys), 1);
  EXPECT_TRUE(sink.errors.empty());
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    EXPECT_TRUE(IsHexOfLength(keys[i].view(), 2 * kStoredKeys[i].keyLength)) << kStoredKeys[i].valueName;
  }
}

TEST(BuiltInKeys, UserLinesOverrideAndBadLinesAreReportedAndIgnored) {
  test::RegistryHome home;
  test::RecordingSink sink;
  const DefaultKeyTable shipped = test::ShippedKeys();
  // The first two entries are good: blanks around name and value and the trailing "\r" are
  // dropped, while the double or triple space inside a name is part of it. "DES ECB" carries the
  // same value that "DES  CBC" was given, so it is the name with its single space that is refused.
  // "0011" is too short for its key, and "garbage" has no "=".
  home.dir().Write("default_keys.ini",
                   "; the user's own\n"
                   "[Passwords]\n"
                   "  DES  CBC =  0011223344556677  \r\n"
                   "BF   IV=8899aabbccddeeff\n"
                   "DES ECB = 0011223344556677\n"
                   "DES3 ECB EDE = 0011\n"
                   "\n"
                   "garbage\n");
  const DefaultKeyTable keys = LoadBuiltInKeys(&sink);
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    const std::string_view name = kStoredKeys[i].valueName;
    if (name == "DES  CBC") {
      EXPECT_EQ(keys[i].view(), "0011223344556677");
    } else if (name == "BF   IV") {
      EXPECT_EQ(keys[i].view(), "8899AABBCCDDEEFF");
    } else {
      EXPECT_EQ(keys[i].view(), shipped[i].view()) << name;
    }
  }
  ASSERT_EQ(sink.errors.size(), 3u);
  const std::string path = UserDefaultKeysPath();
  EXPECT_EQ(sink.errors[0].caption, "LoadBuiltInKeys()");
  EXPECT_EQ(sink.errors[0].text, "LoadBuiltInKeys() : RegQueryKeyEx() failed for key " + path +
                                     ", line 5 with errno 22 ! Loading default application value !");
  EXPECT_NE(sink.errors[1].text.find(path + ", line 6 "), std::string::npos);
  EXPECT_NE(sink.errors[2].text.find(path + ", line 8 "), std::string::npos);
  // The messages name the line, never its key.
  for (const auto& box : sink.errors) EXPECT_EQ(box.text.find("0011"), std::string::npos);
}

TEST(BuiltInKeys, WithoutAUserFileTheShippedKeysAreUsedSilently) {
  test::RegistryHome home;
  test::RecordingSink sink;
  const DefaultKeyTable keys = LoadBuiltInKeys(&sink);
  const DefaultKeyTable shipped = test::ShippedKeys();
  for (size_t i = 0; i < kStoredKeyCount; ++i) EXPECT_EQ(keys[i].view(), shipped[i].view());
  EXPECT_TRUE(sink.errors.empty());
}

TEST(KeyHooks, ComputeWithTheLoginCodeAndCarryTheBuiltInKeys) {
  test::RegistryHome home;
  const LoginHooks hooks = MakeKeyLoginHooks(nullptr);
  const SecretBuffer running = MakeRunningLoginPassword("hooked pw");
  const auto login = hooks.makeLogin(running);
  ASSERT_TRUE(login);
  // The stored form must open with the running password it was made from and give back the same
  // key, since the stored keys are protected under that key.
  EXPECT_EQ(OpenStoredLogin(running, login->stored), login->key);
  for (size_t i = 0; i < kStoredKeyCount; ++i) {
    const auto stored = hooks.protectKey(login->key, hooks.builtInKeys[i], kStoredKeys[i].keyId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(hooks.unprotectKey(login->key, *stored, kStoredKeys[i].keyId)->view(), hooks.builtInKeys[i].view());
  }
  EXPECT_FALSE(hooks.chooseLoginPassword);
  EXPECT_FALSE(hooks.enterLoginPassword);
}

}  // namespace
}  // namespace tessaro
