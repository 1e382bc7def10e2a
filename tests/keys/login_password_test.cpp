// The running login password, the two forms of the stored login, the password policy and the OK
// buttons of the two login dialogs.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "keys/login_password.h"
#include "keys/login_verifier.h"
#include "keys/password_policy.h"
#include "platform/errors.h"
#include "tests/support/cheap_login_hash.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

// Fills up with zeros on the right: "6142" gets 60 of them. The argument must not be longer than
// 64 digits, as the difference is unsigned.
std::string Padded(std::string hex) { return hex + std::string(64 - hex.size(), '0'); }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The running password has a fixed width of 64 hex digits, two for each of at most 32 bytes. The
// empty password thus becomes 64 zeros and not an empty buffer.
TEST(RunningLoginPassword, IsThePasswordBytesInHexPaddedTo64Digits) {
  struct Case {
    const char* name;
    std::string typed;
    std::string expected;
  };
  // "aB" is 61 and 42. In Windows-1252 the accented e is E9 and the euro sign 80, one byte each,
  // though they take two and three bytes in UTF-8. One character outside that code page switches
  // the whole text to UTF-8, so the question mark follows as 3F. Twenty such two-byte characters
  // make 40 bytes, of which 32 remain, or 16 characters.
  const Case cases[] = {
      {"empty", "", Padded("")},
      {"letters keep their case", "aB", Padded("6142")},
      {"Windows-1252 characters are one byte", "\xC3\xA9\xE2\x82\xAC", Padded("E980")},
      {"32 characters", std::string(32, 'x'), Repeat("78", 32)},
      {"characters after the 32nd are dropped", std::string(32, 'x') + "yz", Repeat("78", 32)},
      {"a character without a Windows-1252 byte keeps the UTF-8 bytes", "\xD0\xB6?", Padded("D0B63F")},
      {"UTF-8 bytes are cut to 32", Repeat("\xD0\xB6", 20), Repeat("D0B6", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeRunningLoginPassword(c.typed).view(), c.expected);
  }
}

TEST(OldFormLoginKey, MatchesTheKnownAnswers) {
  // Computed independently from RIPEMD-160 and two-key Triple DES.
  struct Case {
    const char* typed;
    const char* verifier;
  };
  const Case cases[] = {
      {"secret", "EBBE3E5F88B17E6239D8E2E9922440B7"},
      {"", "AC4ECACD6556A481BE4440E829F7DEF3"},
      {"Passw0rd!", "0DF684DF17671CC5034768BD0036B8A3"},
  };
  for (const Case& c : cases) {
    const auto verifier = MakeOldFormLoginKey(MakeRunningLoginPassword(c.typed));
    // Stops before the optional is dereferenced when no verifier could be made.
    ASSERT_TRUE(verifier) << c.typed;
    EXPECT_EQ(*verifier, c.verifier) << c.typed;
  }
  // Malformed input gives no verifier: first a text that is too short, then one of the right 64
  // characters whose last is not a hex digit.
  EXPECT_FALSE(MakeOldFormLoginKey(SecretBuffer("00")));
  EXPECT_FALSE(MakeOldFormLoginKey(SecretBuffer(std::string(63, '0') + "Z")));
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Both forms: only the same password (its first 32 characters) opens a stored login.
TEST(StoredLoginForms, OpenOnlyWithTheSamePasswordExactly) {
  // Has to exist before the first MakeNewLogin below, since it sets the cost that new logins are
  // made with.
  test::CheapLoginHash cheap;
  const std::string long32(32, 'k');
  for (const bool salted : {false, true}) {
    SCOPED_TRACE(salted ? "salted" : "old form");
    // Builds a stored login in the form being tested. The old form fills in the verifier alone;
    // leaving the salt untouched is what makes IsSalted answer false.
    auto make = [salted](std::string_view typed) {
      const SecretBuffer running = MakeRunningLoginPassword(typed);
      if (salted) return MakeNewLogin(running)->stored;
      StoredLogin old;
      old.verifier = *MakeOldFormLoginKey(running);
      return old;
    };
    auto opens = [](std::string_view typed, const StoredLogin& stored) {
      return OpenStoredLogin(MakeRunningLoginPassword(typed), stored).has_value();
    };
    const StoredLogin stored = make("Secret1");
    EXPECT_EQ(stored.IsSalted(), salted);
    EXPECT_TRUE(opens("Secret1", stored));
    EXPECT_FALSE(opens("secret1", stored));
    // A trailing blank is part of the password and is not trimmed.
    EXPECT_FALSE(opens("Secret1 ", stored));
    StoredLogin lower = stored;
    // The stored verifier is compared exactly: the same digits in lower case must not open the
    // login, in either form.
    lower.verifier = Lower(stored.verifier);
    EXPECT_FALSE(opens("Secret1", lower));
    // Both entries have 35 characters and differ only after the 32nd, which the running password
    // drops; the bare 32 characters therefore open the login too.
    const StoredLogin longer = make(long32 + "one");
    EXPECT_TRUE(opens(long32 + "two", longer));
    EXPECT_TRUE(opens(long32, longer));
  }
}

// The salted form: a fresh salt per login, the verifier and the protection key independent parts,
// and the salt and the cost stored with the verifier are the ones a login uses.
TEST(StoredLoginForms, SaltedLoginsUseTheirStoredSaltAndCost) {
  // Two passes and 16 KiB, chosen to differ in both numbers from the cost set further down, so
  // that a mix-up of the stored and the current cost shows.
  const LoginHashCost made = {2, 16};
  test::CheapLoginHash cheap(made);
  const SecretBuffer running = MakeRunningLoginPassword("Secret1");
  const auto first = MakeNewLogin(running);
  const auto second = MakeNewLogin(running);
  // Both logins come from one password, so every difference checked below is due to the salt.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->stored.verifier.rfind("argon2id:", 0), 0u);
  // Nine characters of "argon2id:" and 64 after it.
  EXPECT_EQ(first->stored.verifier.size(), 9u + 64u);
  EXPECT_EQ(first->stored.salt.size(), 32u);
  EXPECT_EQ(first->stored.passes, 2u);
  EXPECT_EQ(first->stored.memoryKiB, 16u);
  EXPECT_EQ(first->key.size(), 32u);
  EXPECT_NE(first->stored.salt, second->stored.salt);
  EXPECT_NE(first->stored.verifier, second->stored.verifier);
  EXPECT_NE(first->key, second->key);
  // The verifier is stored in the open, so the protection key must not be contained in it.
  EXPECT_EQ(first->stored.verifier.find(first->key.view()), std::string::npos);

  // New logins are made at another cost now; the stored one still opens with its own.
  test::CheapLoginHash later({1, 8});
  // The current cost is now 1 pass and 8 KiB while the login was made with 2 and 16. It opens to
  // the same key only if the stored numbers are used.
  EXPECT_EQ(OpenStoredLogin(running, first->stored), first->key);
  struct Case {
    const char* name;
    void (*change)(StoredLogin&);
  };
  // Each row alters one thing the derivation depends on. The salt row swaps its first character
  // for one that surely differs. Argon2id needs at least one pass, so 0 must end in a refusal and
  // not in a crash. The last row cuts off the nine-character prefix and keeps 32 characters, which
  // has the shape of an old verifier while the salt is still there.
  const Case cases[] = {
      {"another pass count", [](StoredLogin& s) { s.passes = 1; }},
      {"another memory size", [](StoredLogin& s) { s.memoryKiB = 8; }},
      {"another salt", [](StoredLogin& s) { s.salt[0] = s.salt[0] == '0' ? '1' : '0'; }},
      {"a salt of another length", [](StoredLogin& s) { s.salt += "00"; }},
      {"a cost Argon2id refuses", [](StoredLogin& s) { s.passes = 0; }},
      {"the old form's verifier", [](StoredLogin& s) { s.verifier = s.verifier.substr(9, 32); }},
  };
  for (const Case& c : cases) {
    // Works on a copy, so the alterations do not add up from row to row.
    StoredLogin changed = first->stored;
    c.change(changed);
    EXPECT_FALSE(OpenStoredLogin(running, changed)) << c.name;
  }
}

// The cheap hash is in force for the whole test, including logins made inside the code under test;
// the log and the sink start empty each time.
class LoginDialogs : public ::testing::Test {
 protected:
  test::CheapLoginHash cheap;
  test::LogCapture log;
  test::RecordingSink sink;
};

TEST_F(LoginDialogs, EnteredPasswordSetsTheProtectionKeyOnlyWhenItVerifies) {
  const auto login = MakeNewLogin(MakeRunningLoginPassword("open sesame"));
  SecretBuffer running;
  // One extra character at the end is enough to be refused, and the output buffer must stay empty,
  // so that a caller cannot take a half-finished result for a key.
  EXPECT_EQ(AcceptEnteredLoginPassword(&sink, "open sesame!", login->stored, &running), 0);
  EXPECT_TRUE(running.empty());
  EXPECT_EQ(LastErrorCode, 2567u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].caption, "OnOK()");
  EXPECT_EQ(sink.errors[0].text, "Wrong Login Key");
  EXPECT_TRUE(log.lines.empty());

  EXPECT_EQ(AcceptEnteredLoginPassword(&sink, "open sesame", login->stored, &running), 1);
  // The result is the key derived with the login, not the typed password in hex. The error code
  // left by the refusal above must be back at 0 without the test's help.
  EXPECT_EQ(running, login->key);
  EXPECT_EQ(LastErrorCode, 0u);
}

TEST_F(LoginDialogs, ChosenPasswordMustMatchAndKeepTheFirstRunRules) {
  struct Case {
    const char* name;
    std::string password;
    std::string confirmation;
    uint32_t message;  // 0: accepted
  };
  // Six letters without a digit pass, so the first run asks for the length only. The last row has
  // two entries of 33 characters that differ in the 33rd; they count as equal because only 32
  // enter the running password.
  const Case cases[] = {
      {"different entries", "abcdef1", "abcdef2", 2569},
      {"empty", "", "", 2568},
      {"five characters", "abcde", "abcde", 2568},
      {"six letters", "abcdef", "abcdef", 0},
      {"entries that agree in their first 32 characters", std::string(32, 'p') + "1", std::string(32, 'p') + "2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.errors.clear();
    SecretBuffer running;
    const int result = AcceptChosenLoginPassword(&sink, c.password, c.confirmation, &running);
    EXPECT_EQ(result, c.message == 0 ? 1 : 0);
    // The test never clears the code between rows. The row with six letters follows a refusal with
    // 2568, so acceptance has to set 0 itself.
    EXPECT_EQ(LastErrorCode, c.message);
    if (c.message == 0) {
      // Here the result is the password's hex form, unlike for an entered password: no stored
      // login is passed in from which a key could be derived.
      EXPECT_EQ(running.view(), MakeRunningLoginPassword(c.password).view());
      EXPECT_TRUE(sink.errors.empty());
    } else {
      EXPECT_TRUE(running.empty());
      ASSERT_EQ(sink.errors.size(), 1u);
      EXPECT_EQ(sink.errors[0].caption, "OnOK()");
      // rfind with position 0 matches at the start only, so this tests for a prefix.
      EXPECT_EQ(sink.errors[0].text.rfind("OnOK() : ", 0), 0u) << sink.errors[0].text;
    }
  }
}

TEST_F(LoginDialogs, PolicyRefusesTheFirstBrokenRuleWithoutNamingThePassword) {
  struct Case {
    const char* name;
    std::string password;
    PasswordPolicy rules;
    uint32_t message;  // 0: accepted
    const char* text;
  };
  const PasswordPolicy defaults;
  // The rules read: length rule on, minimum length, character rule on, minimum of non-alphabetic
  // characters. "qw3" with a blank and an accented e has 5 characters, 3 of them special, and just
  // meets {1, 5, 1, 3}. Three accented letters are 6 bytes but 3 characters, so a minimum of 4
  // refuses them. In the last row the only digit is the 33rd character, which leaves 0 special
  // ones. "ab" breaks both rules, and the length is the one reported.
  const Case cases[] = {
      {"six letters pass the defaults", "qwerty", defaults, 0, ""},
      {"five characters are too short", "qwert", defaults, 2568,
       "OnChange() : Key length must be in the range of (6 - 32) characters !"},
      {"the length rule switched off", "", {0, 6, 1, 0}, 0, ""},
      {"six letters lack a special character",
       "qwerty",
       {1, 6, 1, 1},
       2572,
       "OnChange() : Key must contain at least 1 non-alphabetic characters!"},
      {"digits, blanks and other letters count as special", "qw3 \xC3\xA9", {1, 5, 1, 3}, 0, ""},
      {"the length rule comes first",
       "ab",
       {1, 6, 1, 5},
       2568,
       "OnChange() : Key length must be in the range of (6 - 32) characters !"},
      {"the character rule switched off", "abcdef", {1, 6, 0, 9}, 0, ""},
      {"characters count, not bytes",
       "\xC3\xA9\xC3\xA9\xC3\xA9",
       {1, 4, 0, 0},
       2568,
       "OnChange() : Key length must be in the range of (4 - 32) characters !"},
      {"only the first 32 characters count",
       std::string(32, 'a') + "1",
       {1, 6, 1, 1},
       2572,
       "OnChange() : Key must contain at least 1 non-alphabetic characters!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.errors.clear();
    // Cleared here, so an accepted row expects only that the check raises no error, not that it
    // resets an earlier one.
    LastErrorCode = 0;
    // The last argument is the caller's name, which comes back as the caption and at the start of
    // the message.
    EXPECT_EQ(CheckPasswordPolicy(&sink, c.password, c.rules, "OnChange()"), c.message == 0 ? 1 : 0);
    EXPECT_EQ(LastErrorCode, c.message);
    if (c.message == 0) {
      EXPECT_TRUE(sink.errors.empty());
    } else {
      ASSERT_EQ(sink.errors.size(), 1u);
      EXPECT_EQ(sink.errors[0].caption, "OnChange()");
      EXPECT_EQ(sink.errors[0].text, c.text);
    }
  }
  // Covers all rows at once: a refusal shows a message but writes nothing to the log, where the
  // entry might otherwise turn up.
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace tessaro
