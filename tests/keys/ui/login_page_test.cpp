// The Login page: the password change with its refusals, and what a later run finds after it: the
// stored keys decrypt what they encrypted before, only the new password logs in, and a registry export
// of the store made by tessaro-regedit holds no key in the clear.

#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "crypto/test_vector_pass.h"
#include "keys/login_password.h"
#include "keys/ui/login_page.h"
#include "settings/registry_file.h"
#include "settings/registry_store.h"
#include "settings/stored_keys.h"
#include "tests/keys/ui/settings_page_fixture.h"
#include "tests/support/gui_test_support.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

using test::Click;
using test::Find;

constexpr const char* kNewPassword = "changed pw 2";
const std::string kPlainHex = "54686520706C61696E2074657874206F6620746865207465737421";  // "The plain text of the test!"

class LoginPageTest : public test::SettingsPageTest {
 protected:
  LoginPage* OpenPage() { return Host(new LoginPage(host(), model())); }
  static void Fill(LoginPage* page, const char* old, const char* fresh, const char* confirmation) {
    for (const auto& [name, text] : {std::pair{"oldPassword", old}, {"newPassword", fresh}, {"confirmation", confirmation}}) {
      auto* field = Find<QLineEdit>(page, name);
      field->clear();
      QTest::keyClicks(field, text);
    }
  }
  // The stored key of `index` enciphers (or deciphers) 1,024 bytes in memory, as the test vectors do.
  static std::string Run(const Settings& settings, size_t index, std::string plain, std::string cipher, bool encrypt) {
    const int keyId = kStoredKeys[index].keyId;
    const std::string_view key = settings.defaultKeys[index].view();
    const CipherDirection direction = encrypt ? CipherDirection::Encrypt : CipherDirection::Decrypt;
    const int done = keyId >= 8 ? bf1024(nullptr, plain, cipher, "0123456789ABCDEF", key, keyId, direction)
                                : des1024(nullptr, plain, cipher, "0123456789ABCDEF", key, keyId, direction);
    EXPECT_EQ(done, 1);
    return encrypt ? cipher : plain;
  }
};

TEST_F(LoginPageTest, ChangeRefusesWithFocusAndReprotectsTheKeysForTheNextRun) {
  LoginPage* page = OpenPage();
  // What the stored keys encrypt before the change (DES ECB, Triple DES CBC EEE, Blowfish CBC).
  const size_t keySlots[] = {0, 6, 9};
  std::string ciphers[3];
  for (int i = 0; i < 3; ++i) ciphers[i] = Run(model().running(), keySlots[i], kPlainHex, "", true);

  struct Refusal {
    const char *old, *fresh, *confirmation;
    QString message;
    const char* focus;
  };
  const Refusal refusals[] = {
      {"wrong pw 1", kNewPassword, kNewPassword, "Wrong Login Key", "oldPassword"},
      {test::kPagesPassword.data(), "short", "short", "OnChange() : Key length must be in the range of (6 - 32) characters !",
       "newPassword"},
      {test::kPagesPassword.data(), kNewPassword, "changed pw 3", "OnChange() : Keys have to be the same !", "confirmation"},
  };
  const std::string before = home_.StoreBytes();
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.message.toStdString());
    Fill(page, r.old, r.fresh, r.confirmation);
    test::QueueAnswer({.textContains = r.message, .caption = "OnChange()"});
    Click(page, "btnChange");
    EXPECT_EQ(host()->focusWidget(), Find<QLineEdit>(page, r.focus));
  }
  EXPECT_EQ(home_.StoreBytes(), before) << "a refused change writes nothing";

  // The rules as shown count, not yet applied: with one non-alphabetical character required, a
  // password of letters only is refused.
  Find<QSpinBox>(page, "minSpecialChars")->setValue(1);
  Fill(page, test::kPagesPassword.data(), "lettersonly", "lettersonly");
  test::QueueAnswer({.textContains = "Key must contain at least 1 non-alphabetic characters!", .caption = "OnChange()"});
  Click(page, "btnChange");
  EXPECT_EQ(model().running().passwords.minSpecialChars, 0u);

  const SecretBuffer oldKey = model().runningProtectionKey();
  Fill(page, test::kPagesPassword.data(), kNewPassword, kNewPassword);
  test::QueueAnswer({.textContains = "Login key change successfully", .caption = "Info"});
  Click(page, "btnChange");
  EXPECT_NE(model().runningProtectionKey().view(), oldKey.view()) << "the new password's key is the running one";
  EXPECT_TRUE(Find<QLineEdit>(page, "newPassword")->text().isEmpty());

  // The next run: only the new password logs in, and the keys decrypt what they encrypted before.
  test::StartedModel withOld{std::string(test::kPagesPassword)};
  ASSERT_TRUE(withOld.Start());
  EXPECT_FALSE(withOld.get().IsLoggedIn());
  test::StartedModel next{std::string(kNewPassword)};
  ASSERT_TRUE(next.Start());
  ASSERT_TRUE(next.get().IsLoggedIn());
  for (int i = 0; i < 3; ++i) {
    const std::string plain = Run(next.get().running(), keySlots[i], "", ciphers[i], false);
    EXPECT_EQ(plain.substr(0, kPlainHex.size()), kPlainHex) << kStoredKeys[keySlots[i]].valueName;
  }

  // The store exported by tessaro-regedit, as a user would keep it: protected keys only.
  const std::string exported = home_.dir().File("store.reg");
  QProcess regedit;
  regedit.start(QStringLiteral(TESSARO_REGEDIT),
                {QStringLiteral("/E"), QString::fromStdString(exported),
                 QString::fromStdString(std::string(kCurrentUserHive) + "\\Software\\" + std::string(kCompanyName))});
  ASSERT_TRUE(regedit.waitForFinished(30000));
  ASSERT_EQ(regedit.exitCode(), 0) << regedit.readAllStandardError().toStdString();
  const std::string text = test::ReadFile(exported);
  EXPECT_NE(text.find("\"Login Key\""), std::string::npos);
  for (const SecretBuffer& key : next.get().running().defaultKeys)
    EXPECT_EQ(text.find(key.view()), std::string::npos) << "a plain key in the export: " << key.view();
  EXPECT_EQ(text.find(kNewPassword), std::string::npos);
  EXPECT_EQ(text.find(MakeRunningLoginPassword(kNewPassword).view()), std::string::npos);
}

TEST_F(LoginPageTest, RulesSaveInOrderAndDefaultsRestoreThem) {
  LoginPage* page = OpenPage();
  EXPECT_TRUE(Find<QSpinBox>(page, "minKeyLen")->isEnabled());
  Click(page, "needsMinLen");
  EXPECT_FALSE(Find<QSpinBox>(page, "minKeyLen")->isEnabled());
  Find<QSpinBox>(page, "minSpecialChars")->setValue(3);
  EXPECT_TRUE(page->Save());
  const PasswordPolicy& running = model().running().passwords;
  EXPECT_EQ(running.needsMinLen, 0u);
  EXPECT_EQ(running.minSpecialChars, 3u);
  test::StartedModel next{std::string(test::kPagesPassword)};
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.get().running().passwords.needsMinLen, 0u);
  EXPECT_EQ(next.get().running().passwords.minSpecialChars, 3u);

  page->Defaults();
  EXPECT_TRUE(Find<QCheckBox>(page, "needsMinLen")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(page, "minKeyLen")->value(), 6);
  EXPECT_TRUE(Find<QCheckBox>(page, "needsSpecialChars")->isChecked());
  EXPECT_EQ(Find<QSpinBox>(page, "minSpecialChars")->value(), 0);
  EXPECT_EQ(running.minSpecialChars, 3u) << "Defaults changes the page only";
}

}  // namespace
}  // namespace tessaro::ui
