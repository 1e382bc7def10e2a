// The stored default keys in the registry: saving one, re-protecting all under a new login password
// (all or nothing), upgrading a store of the old form, logging their stored form, and no secret in the
// clear anywhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "keys/key_protection.h"
#include "keys/login_password.h"
#include "keys/login_verifier.h"
#include "keys/stored_key_store.h"
#include "platform/errors.h"
#include "platform/hex.h"
#include "settings/registry_store.h"
#include "tests/keys/keys_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

constexpr std::string_view kOldPassword = "first pw1";
constexpr std::string_view kNewPassword = "second pw2";

// Returns the value as stored, still protected. A failed read is recorded as a test failure but
// does not stop the test, so the comparison that follows runs on whatever text was read.
std::string Stored(std::string_view name, uint32_t bufferSize) {
  RegKey key;
  std::string text;
  if (!OpenRegKey(nullptr, &key, kRootSettings, kPasswordsSection, RegAccess::Read) ||
      !QueryRegText(nullptr, key, kRootSettings, name, bufferSize, &text)) {
    ADD_FAILURE() << "cannot read " << name;
  }
  return text;
}

// Begins with the shipped keys protected under a salted login of kOldPassword. SetUp relies on
// home having redirected the registry already, which the member order ensures.
class StoredKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::WritePasswordsSection(kOldPassword, keys));
    // Opened from the store and not kept from its making, so it is the key a later login would
    // get. The dereference needs the section written in the line above, which is why that step is
    // an ASSERT.
    running = *OpenStoredLogin(MakeRunningLoginPassword(kOldPassword), test::ReadLogin());
  }

  test::RegistryHome home;
  test::LogCapture log;
  test::RecordingSink sink;
  DefaultKeyTable keys = test::ShippedKeys();
  // The protection key of kOldPassword.
  SecretBuffer running;
};

TEST_F(StoredKeys, RekeyProtectsEveryKeyUnderTheNewPassword) {
  // RekeyStoredKeys takes the new password before the old one, and both in their hex form. It
  // derives the protection keys itself, so the fixture's running key would be the wrong thing to
  // pass.
  const SecretBuffer oldRunning = MakeRunningLoginPassword(kOldPassword);
  const std::string before = Stored("BF   CBC", 113);
  EXPECT_EQ(RekeyStoredKeys(&sink, MakeRunningLoginPassword(kNewPassword), oldRunning), 1);
  EXPECT_EQ(LastErrorCode, 0u);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_TRUE(test::KeysOpenWith(kNewPassword, keys));
  EXPECT_FALSE(test::KeysOpenWith(kOldPassword, keys));
  // The key itself is the same as before; only its protected form may differ, as it now depends on
  // the new login.
  EXPECT_NE(Stored("BF   CBC", 113), before);
}

TEST(StoredKeysInterrupted, AFailedWriteLeavesEveryKeyWithThePasswordTheVerifierAccepts) {
  // Fails the first key, two from the middle, the last key and the verifier in turn. Wherever the
  // series of writes breaks off, the verifier and all the keys must still belong to one password.
  // Each round has a registry of its own, since the triggers stay in the database.
  for (std::string_view failing : {"DES  ECB", "DES3 CBC EEE", "BF   IV", "BF   CBC", "Login Key"}) {
    SCOPED_TRACE(failing);
    test::RegistryHome home;
    test::LogCapture log;
    test::RecordingSink sink;
    const DefaultKeyTable keys = test::ShippedKeys();
    ASSERT_TRUE(test::WritePasswordsSection(kOldPassword, keys));
    // Comes after the section is written, because the triggers would otherwise stop the setup as
    // well.
    test::FailWritesOf(failing);
    const StoredLogin before = test::ReadLogin();

    // The marker shows that the new key is handed out only when everything has been written. A
    // caller that got it too early would hold a key that opens nothing in the store.
    SecretBuffer newKey("untouched");
    EXPECT_EQ(
        RekeyStoredKeys(&sink, MakeRunningLoginPassword(kNewPassword), MakeRunningLoginPassword(kOldPassword), &newKey),
        0);
    EXPECT_EQ(LastErrorCode, 2035u);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].caption, "SetRegValue()");
    // The message has to name the value whose write failed, not merely say that something did.
    EXPECT_NE(sink.errors[0].text.find(failing), std::string::npos) << sink.errors[0].text;
    EXPECT_EQ(newKey.view(), "untouched");
    EXPECT_EQ(test::ReadLogin(), before);
    EXPECT_TRUE(test::KeysOpenWith(kOldPassword, keys));
  }
}

// An older version's store at login: its "Login Key" is verified the old way once, then the keys move
// to a salted login of the same password. A write that fails on the way leaves the old form whole and
// the user logged in with the old form's key, and the next login upgrades it.
TEST(StoredKeysUpgrade, MovesAnOldFormStoreToTheSaltedFormAllOrNothing) {
  // The first entry goes straight to an undisturbed upgrade; the others first make the named write
  // fail and then log in again. They cover the first and the last key, the verifier, and a number
  // that goes with the salted login.
  for (std::string_view failing : {"", "DES  ECB", "BF   CBC", "Login Key", "Login Memory KiB"}) {
    SCOPED_TRACE(failing);
    test::RegistryHome home;
    test::LogCapture log;
    test::RecordingSink sink;
    const DefaultKeyTable keys = test::ShippedKeys();
    ASSERT_TRUE(test::ImportOldFormPasswords());
    const StoredLogin old = test::ReadLogin();
    ASSERT_FALSE(old.IsSalted());
    ASSERT_TRUE(test::KeysOpenWith(test::kOldFormPassword, keys));
    const SecretBuffer password = MakeRunningLoginPassword(test::kOldFormPassword);
    // The old form's key, kept to tell which of the two logins a later result belongs to.
    const SecretBuffer oldKey = *OpenStoredLogin(password, old);
    if (!failing.empty()) {
      test::FailWritesOf(failing);
      SecretBuffer key;
      EXPECT_EQ(AcceptEnteredLoginPassword(&sink, test::kOldFormPassword, old, &key), 1);  // logged in all the same
      ASSERT_EQ(sink.errors.size(), 1u);
      EXPECT_NE(sink.errors[0].text.find(failing), std::string::npos) << sink.errors[0].text;
      // The keys in the store are still protected the old way, so the old key is the only one of
      // use to the user after the failed upgrade.
      EXPECT_EQ(key, oldKey);
      EXPECT_EQ(test::ReadLogin(), old);
      EXPECT_TRUE(test::KeysOpenWith(test::kOldFormPassword, keys));
      // Without this the second login would fail to upgrade again. The sink is emptied too, so
      // that the check for no errors below concerns the second login only.
      test::StopFailingWrites();
      sink.errors.clear();
    }
    SecretBuffer key;
    // The login read at the start can be passed again, since the failed attempt left the store as
    // it was.
    EXPECT_EQ(AcceptEnteredLoginPassword(&sink, test::kOldFormPassword, old, &key), 1);
    EXPECT_TRUE(sink.errors.empty());
    const StoredLogin upgraded = test::ReadLogin();
    EXPECT_TRUE(upgraded.IsSalted());
    EXPECT_EQ(upgraded.passes, test::kCheapLoginHashCost.passes);
    EXPECT_EQ(upgraded.memoryKiB, test::kCheapLoginHashCost.memoryKiB);
    // After the upgrade the caller must hold the new login's key. Going on with the old one would
    // fail at the next key it tried to open.
    EXPECT_EQ(OpenStoredLogin(password, upgraded), key);
    EXPECT_NE(key, oldKey);
    EXPECT_TRUE(test::KeysOpenWith(test::kOldFormPassword, keys));
    EXPECT_FALSE(test::KeysOpenWith("old form pw2", keys));
  }
}

// The old password is checked before the keys are touched: a wrong one ends with the same message
// as a wrong login, and the store still opens with the right one.
TEST_F(StoredKeys, RekeyRefusesAnOldPasswordTheVerifierRejects) {
  EXPECT_EQ(RekeyStoredKeys(&sink, MakeRunningLoginPassword(kNewPassword), MakeRunningLoginPassword("guess")), 0);
  EXPECT_EQ(LastErrorCode, 2567u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].text, "Wrong Login Key");
  EXPECT_TRUE(test::KeysOpenWith(kOldPassword, keys));
}

TEST_F(StoredKeys, RekeyStopsAtAStoredValueThatIsNoKeyAndChangesNothing) {
  // Damages one value in the middle of the table while the login stays valid, so the call gets
  // past the password check and stops at this slot.
  ASSERT_TRUE(StoreRegText(nullptr, kRootSettings, kPasswordsSection, "DES3 ECB EDE", "not a key"));
  const std::string first = Stored("DES  ECB", 17);
  EXPECT_EQ(RekeyStoredKeys(&sink, MakeRunningLoginPassword(kNewPassword), MakeRunningLoginPassword(kOldPassword)), 0);
  EXPECT_EQ(LastErrorCode, 2037u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_NE(sink.errors[0].text.find("DES3 ECB EDE"), std::string::npos);
  // This slot comes before the damaged one, so an unchanged value shows that nothing was written
  // for the keys already handled.
  EXPECT_EQ(Stored("DES  ECB", 17), first);
  // Only the login is checked, because KeysOpenWith would stop at the damaged value.
  EXPECT_TRUE(OpenStoredLogin(MakeRunningLoginPassword(kOldPassword), test::ReadLogin()));
}

TEST_F(StoredKeys, StoreDefaultKeyWritesOneKeyAndUpdatesTheRunningTable) {
  for (int keyId = 1; keyId <= 9; ++keyId) {
    SCOPED_TRACE(keyId);
    // A fresh copy per round; the fixture's table remains the record of the original keys.
    DefaultKeyTable table = keys;
    // Key ids are not slot indexes, so the slot is looked up by its id. The first match is taken,
    // and the distance from the start of the table is the index shared by the running table.
    const size_t index = static_cast<size_t>(
        std::find_if(kStoredKeys.begin(), kStoredKeys.end(), [&](const StoredKeySlot& s) { return s.keyId == keyId; }) -
        kStoredKeys.begin());
    // Two hex digits for each key byte, all equal to the id: for id 1 with its 8 bytes that is
    // sixteen times "1". The ids stop at 9, so one digit is enough and each key can be told from
    // the others.
    const SecretBuffer plain(std::string(2 * kStoredKeys[index].keyLength, static_cast<char>('0' + keyId)));
    EXPECT_EQ(StoreDefaultKey(&sink, plain, running, keyId, &table), 1);
    EXPECT_EQ(LastErrorCode, 0u);
    const std::string stored = Stored(kStoredKeys[index].valueName, kStoredKeys[index].bufferSize());
    // For this id the call reports success with code 0 and yet leaves both the store and the
    // running table alone, so a caller cannot tell from the result that nothing was written.
    if (keyId == 3) {
      // The vectors have no editor: nothing is written.
      EXPECT_EQ(table[index].view(), keys[index].view());
      EXPECT_EQ(UnprotectKey(running, stored, keyId)->view(), keys[index].view());
    } else {
      EXPECT_EQ(table[index].view(), plain.view());
      EXPECT_EQ(UnprotectKey(running, stored, keyId)->view(), plain.view());
    }
  }
  EXPECT_TRUE(sink.errors.empty());
}

TEST_F(StoredKeys, StoreDefaultKeyRefusalsChangeNothing) {
  struct Case {
    const char* name;
    SecretBuffer plain;
    SecretBuffer protectionKey;
    uint32_t message;
  };
  // The slot used below takes 16 hex digits, so 8 are refused. The last row passes the password's
  // 64 hex digits where the derived protection key belongs; the two are easily confused, as both
  // are SecretBuffers, and the mistake must not reach the store.
  const Case cases[] = {
      {"a key of another length", SecretBuffer("00112233"), running, 2035},
      {"no running protection key", SecretBuffer("0011223344556677"), SecretBuffer(), 2035},
      {"the running login password instead", SecretBuffer("0011223344556677"), MakeRunningLoginPassword(kOldPassword),
       2035},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultKeyTable table = keys;
    const std::string before = Stored("DES  CBC", 17);
    EXPECT_EQ(StoreDefaultKey(&sink, c.plain, c.protectionKey, 2, &table), 0);
    EXPECT_EQ(LastErrorCode, c.message);
    // The store and the running table are checked separately, since updating just one of them
    // would make them disagree until the next start.
    EXPECT_EQ(Stored("DES  CBC", 17), before);
    EXPECT_EQ(table[1].view(), keys[1].view());
  }
}

TEST_F(StoredKeys, StoreDefaultKeyNeedsTheCurrentValue) {
  test::RegistryHome empty;
  // Creates the section with a verifier but no keys. The call can therefore open the section and
  // fails at the missing key, which shows that it reads the current value before it writes a new
  // one.
  ASSERT_TRUE(StoreRegText(nullptr, kRootSettings, kPasswordsSection, kLoginKeyValue, "x"));
  DefaultKeyTable table = keys;
  EXPECT_EQ(StoreDefaultKey(&sink, SecretBuffer("0011223344556677"), running, 1, &table), 0);
  EXPECT_EQ(LastErrorCode, 2037u);
  EXPECT_EQ(table[0].view(), keys[0].view());
}

TEST_F(StoredKeys, LogStoredKeysWritesTheStoredFormsInOrder) {
  auto program = test::OpenTestLog(home.dir());
  ASSERT_TRUE(program);
  EXPECT_EQ(LogStoredKeys(&sink, program.get()), 1);
  // The verifier comes first and the keys follow in table order, each as "name = stored value".
  // Comparing the whole text also rules out extra lines.
  std::string expected = "Login Key = " + Stored(kLoginKeyValue, kLoginKeyBufferSize) + "\r\n";
  for (const StoredKeySlot& slot : kStoredKeys) {
    expected += std::string(slot.valueName) + " = " + Stored(slot.valueName, slot.bufferSize()) + "\r\n";
  }
  EXPECT_EQ(test::LogText(*program), expected);
}

TEST_F(StoredKeys, LogStoredKeysStopsAtAValueThatCannotBeRead) {
  test::RegistryHome partial;
  // The section holds a verifier and nothing else, so the first line can be written and the next
  // read fails.
  ASSERT_TRUE(StoreRegText(nullptr, kRootSettings, kPasswordsSection, kLoginKeyValue, "AB"));
  auto program = test::OpenTestLog(home.dir());
  ASSERT_TRUE(program);
  EXPECT_EQ(LogStoredKeys(&sink, program.get()), 0);
  EXPECT_EQ(LastErrorCode, 2037u);
  // What was logged before the failure stays. The 16 characters are the name (9), " = " (3), the
  // value (2) and the line end (2).
  EXPECT_EQ(test::LogText(*program).substr(0, 16), "Login Key = AB\r\n");
}

// Runs the operations that handle keys and passwords, then gathers everything they left behind and
// searches it. The gathering must come last, and new operations belong before it.
TEST_F(StoredKeys, NoSecretReachesTheStoreTheLogOrAMessage) {
  const SecretBuffer oldRunning = MakeRunningLoginPassword(kOldPassword);
  const SecretBuffer newRunning = MakeRunningLoginPassword(kNewPassword);
  auto program = test::OpenTestLog(home.dir());
  DefaultKeyTable table = keys;
  // A key that is not one of the shipped ones, so a find can be traced to saving a single key.
  const SecretBuffer saved("0F14324556AE776D");
  ASSERT_EQ(StoreDefaultKey(&sink, saved, running, 1, &table), 1);
  ASSERT_EQ(LogStoredKeys(&sink, program.get()), 1);
  SecretBuffer newKey;
  // Takes the new protection key as well, so that it can join the list of texts to search for.
  ASSERT_EQ(RekeyStoredKeys(&sink, newRunning, oldRunning, &newKey), 1);
  ASSERT_EQ(LogStoredKeys(&sink, program.get()), 1);
  RekeyStoredKeys(&sink, newRunning, oldRunning);  // refused: leaves a message to search as well

  // The store's bytes include the journal files, where an earlier value could linger after it was
  // overwritten.
  std::string seen = home.StoreBytes() + test::LogText(*program);
  for (const auto& box : sink.errors) seen += box.text;
  for (const std::string& line : log.lines) seen += line;

  // Both passwords as typed and in hex, both protection keys and the saved key; the shipped keys
  // are added below. A new kind of secret has to be listed here to be looked for.
  std::vector<std::string> secrets = {std::string(kOldPassword),      std::string(kNewPassword),
                                      std::string(oldRunning.view()), std::string(newRunning.view()),
                                      std::string(running.view()),    std::string(newKey.view()),
                                      std::string(saved.view())};
  for (const SecretBuffer& key : keys) secrets.emplace_back(key.view());
  for (const std::string& secret : secrets) {
    // The search is exact, and hex digits may be printed in either case, so each text is tried as
    // it stands and in lower case.
    std::string lower = secret;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(seen.find(secret), std::string::npos) << secret;
    EXPECT_EQ(seen.find(lower), std::string::npos) << lower;
  }
  // Nor the raw bytes of a Blowfish key.
  uint8_t raw[56];
  // The hex searches would miss a key written in binary, so its 56 bytes are looked for as well.
  // The length is passed explicitly because a key may contain a zero byte, at which a C string
  // would end.
  HexToBytes(keys[8].view(), raw);
  EXPECT_EQ(seen.find(std::string_view(reinterpret_cast<const char*>(raw), sizeof raw)), std::string::npos);
}

}  // namespace
}  // namespace tessaro
