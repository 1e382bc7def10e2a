// " Change " of the Login page: refusals, the log record and the re-protected keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "keys/key_protection.h"
#include "keys/login_change.h"
#include "keys/login_password.h"
#include "keys/login_verifier.h"
#include "platform/errors.h"
#include "settings/registry_store.h"
#include "tests/keys/keys_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

constexpr std::string_view kOld = "first pw1";
constexpr std::time_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC

// Reads one stored value as text, without opening it. Failures are not reported here: an unread
// value is seen only through the comparison the caller makes.
std::string Stored(std::string_view name, uint32_t bufferSize) {
  RegKey key;
  std::string text;
  OpenRegKey(nullptr, &key, kRootSettings, kPasswordsSection, RegAccess::Read);
  QueryRegText(nullptr, key, kRootSettings, name, bufferSize, &text);
  return text;
}

// Splits at "\r\n" and drops the separators. For "a\r\nb\r\n" the first end is 1 and the next
// start 3, then end is 4 and start 6, the size, which stops the loop with two lines. The text has
// to end with "\r\n", because each step moves on from a separator it found.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Starts each test with a salted login of kOld protecting the shipped keys, and an open program
// log. The member order matters: home comes first, so the environment already points at the test's
// folder when the rest is built, and is restored last.
class LoginChange : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log record shows a local time. Fixing the zone makes the text expected for kNow the same
    // on every machine; tzset makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_TRUE(test::WritePasswordsSection(kOld, keys));
    program = test::OpenTestLog(home.dir());
    ASSERT_TRUE(program);
  }

  ::testing::AssertionResult KeysOpenWith(std::string_view typed) { return test::KeysOpenWith(typed, keys); }

  test::RegistryHome home;
  test::LogCapture log;
  test::RecordingSink sink;
  DefaultKeyTable keys = test::ShippedKeys();
  std::unique_ptr<LogWorkFile> program;
  // A marker, not a real key: a refused change must leave exactly this text behind.
  SecretBuffer running{"running"};
  LoginChangeField focus = LoginChangeField::None;
};

TEST_F(LoginChange, RefusalsFocusTheirFieldAndChangeNothing) {
  struct Case {
    const char* name;
    LoginPasswordChange change;
    uint32_t message;
    const char* text;
    LoginChangeField field;
  };
  // The last braces of a change are the policy: length rule on or off, minimum length, character
  // rule on or off, minimum of non-alphabetic characters. Empty braces take the defaults, under
  // which "pw2" fails with 3 characters against 6. With {1, 6, 1, 2} the 6 letters of "second"
  // pass the length rule and fail on 0 of 2 special characters.
  const Case cases[] = {
      {"wrong old password",
       {"first pw2", "second pw2", "second pw2", {}},
       2567,
       "Wrong Login Key",
       LoginChangeField::OldPassword},
      {"old password in another case",
       {"FIRST PW1", "second pw2", "second pw2", {}},
       2567,
       "Wrong Login Key",
       LoginChangeField::OldPassword},
      {"new password too short",
       {kOld, "pw2", "pw2", {}},
       2568,
       "OnChange() : Key length must be in the range of (6 - 32) characters !",
       LoginChangeField::NewPassword},
      {"too few special characters by the page's rules",
       {kOld, "second", "second", {1, 6, 1, 2}},
       2572,
       "OnChange() : Key must contain at least 2 non-alphabetic characters!",
       LoginChangeField::NewPassword},
      {"confirmation differs",
       {kOld, "second pw2", "second pw3", {}},
       2569,
       "OnChange() : Keys have to be the same !",
       LoginChangeField::Confirmation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sink collects across calls, and the check below wants exactly one message for this case.
    sink.errors.clear();
    EXPECT_EQ(ChangeLoginPassword(&sink, program.get(), c.change, &running, &focus, kNow), 0);
    EXPECT_EQ(LastErrorCode, c.message);
    EXPECT_EQ(focus, c.field);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].caption, "OnChange()");
    EXPECT_EQ(sink.errors[0].text, c.text);
    EXPECT_EQ(running.view(), "running");
    // The old password must still open every key after each refusal, so a case cannot pass on a
    // store that an earlier one damaged.
    EXPECT_TRUE(KeysOpenWith(kOld));
  }
  // Checked after all the refusals: the heading and the old keys may be logged only once the input
  // has been accepted.
  EXPECT_EQ(test::LogText(*program), "");
  EXPECT_TRUE(sink.infos.empty());
}

TEST_F(LoginChange, ReprotectsTheKeysLogsBothFormsAndReplacesTheRunningKey) {
  // Taken before the call, because the change overwrites the verifier and the log is later
  // compared with the old text.
  const std::string oldVerifier = Stored(kLoginKeyValue, kLoginKeyBufferSize);
  const StoredLogin oldLogin = test::ReadLogin();
  ASSERT_EQ(ChangeLoginPassword(&sink, program.get(), {kOld, "second pw2", "second pw2", {}}, &running, &focus, kNow),
            1);
  EXPECT_EQ(LastErrorCode, 0u);
  EXPECT_EQ(focus, LoginChangeField::None);
  const StoredLogin newLogin = test::ReadLogin();
  EXPECT_TRUE(newLogin.IsSalted());
  // A new salt shows that a whole new login was made, not just a new verifier under the old salt.
  EXPECT_NE(newLogin.salt, oldLogin.salt);
  // The caller is handed the protection key that the new login derives, not the password's hex
  // form, so it can go on opening the re-protected keys without another login.
  EXPECT_EQ(running, OpenStoredLogin(MakeRunningLoginPassword("second pw2"), newLogin));
  EXPECT_TRUE(KeysOpenWith("second pw2"));
  EXPECT_FALSE(KeysOpenWith(kOld));
  ASSERT_EQ(sink.infos.size(), 1u);
  EXPECT_EQ(sink.infos[0].caption, "Info");
  EXPECT_EQ(sink.infos[0].text, "Login key change successfully");

  const std::vector<std::string> lines = Lines(test::LogText(*program));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "11/14/2023 , 22:13:20 : About changing the login key");
  EXPECT_EQ(lines[1], "Old keys:");
  EXPECT_EQ(lines[2], "Login Key = " + oldVerifier);
  // Only the 11 characters of the label are compared, since the old stored value was replaced by
  // the change.
  EXPECT_EQ(lines[3].substr(0, 11), "DES  ECB = ");
  EXPECT_EQ(lines[13], "New keys:");
  EXPECT_EQ(lines[14], "Login Key = " + Stored(kLoginKeyValue, kLoginKeyBufferSize));
  EXPECT_EQ(lines[24], "BF   CBC = " + Stored("BF   CBC", 113));
}

TEST_F(LoginChange, AnEmptyPasswordNeedsTheLengthRuleOff) {
  // Both rules are switched off by the zeros in first and third place. The empty password must
  // then work like another one: a login is made from it and the keys open with it.
  ASSERT_EQ(ChangeLoginPassword(&sink, program.get(), {kOld, "", "", {0, 6, 0, 0}}, &running, &focus, kNow), 1);
  EXPECT_TRUE(KeysOpenWith(""));
}

TEST_F(LoginChange, AStoreOfTheOldFormIsVerifiedTheOldWayAndWrittenSalted) {
  // Leads the registry to a second folder for this test. The log stays in the fixture's folder, as
  // it was opened in SetUp.
  test::RegistryHome older;
  ASSERT_TRUE(test::ImportOldFormPasswords());
  // The wrong password comes first, while the store still has the old form; after the successful
  // change below, the old verifier is gone.
  EXPECT_EQ(
      ChangeLoginPassword(&sink, program.get(), {"old form pw2", "third pw3", "third pw3", {}}, &running, &focus, kNow),
      0);
  EXPECT_EQ(focus, LoginChangeField::OldPassword);
  ASSERT_EQ(ChangeLoginPassword(&sink, program.get(), {test::kOldFormPassword, "third pw3", "third pw3", {}}, &running,
                                &focus, kNow),
            1);
  EXPECT_TRUE(test::ReadLogin().IsSalted());
  EXPECT_TRUE(KeysOpenWith("third pw3"));
  EXPECT_FALSE(KeysOpenWith(test::kOldFormPassword));
}

TEST_F(LoginChange, AMissingVerifierEndsTheChangeWithTheRegistryMessage) {
  // A fresh registry without a Passwords section, so the change fails on reading the verifier
  // before the old password can be judged. That is why no field gets the focus: none of the
  // entries is known to be wrong.
  test::RegistryHome empty;
  EXPECT_EQ(ChangeLoginPassword(&sink, program.get(), {kOld, "second pw2", "second pw2", {}}, &running, &focus, kNow),
            0);
  EXPECT_EQ(LastErrorCode, 2036u);
  EXPECT_EQ(focus, LoginChangeField::None);
  EXPECT_EQ(running.view(), "running");
}

}  // namespace
}  // namespace tessaro
