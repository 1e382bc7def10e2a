// The settings model with the key hooks: the first run stores the built-in keys protected under a
// salted login of the chosen password, and a later start loads them only with the right password;
// a store of the old form is upgraded at its first login, and a registry export of the store logs in
// after an import elsewhere.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "keys/key_hooks.h"
#include "keys/login_change.h"
#include "keys/login_password.h"
#include "keys/login_verifier.h"
#include "selection/filter.h"
#include "settings/registry_file.h"
#include "settings/registry_store.h"
#include "settings/settings_model.h"
#include "tests/keys/keys_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"

namespace tessaro {
namespace {

constexpr std::string_view kChosen = "chosen pw1";

// A model as start-up makes it, whose login dialog answers with `typed` (nothing: cancelled).
class StartedModel {
 public:
  StartedModel(UiSink* owner, std::optional<std::string> typed) : model_(&filter_) {
    LoginHooks hooks = MakeKeyLoginHooks(owner);
    hooks.chooseLoginPassword = [](UiSink*) { return std::optional<SecretBuffer>(MakeRunningLoginPassword(kChosen)); };
    hooks.enterLoginPassword = [typed](UiSink*, const StoredLogin& stored) -> std::optional<SecretBuffer> {
      SecretBuffer key;
      if (typed && AcceptEnteredLoginPassword(nullptr, *typed, stored, &key)) return key;
      return std::nullopt;
    };
    model_.SetLoginHooks(std::move(hooks));
    model_.PrepareDefaults(owner, *ReadStartupContext());
  }
  SettingsModel& get() { return model_; }
  // The first-run check, then the login and the load.
  bool Start(UiSink* owner) { return model_.CheckFirstRun(owner) && model_.LoginAndLoadSettings(owner); }

 private:
  FilterSet filter_;
  SettingsModel model_;
};

TEST(SettingsWithKeyHooks, StoredKeysOpenOnlyWithTheChosenPassword) {
  test::RegistryHome home;
  test::LogCapture log;
  test::RecordingSink sink;
  const DefaultKeyTable builtIn = test::ShippedKeys();
  {
    StartedModel first(&sink, std::nullopt);
    ASSERT_TRUE(first.Start(&sink));
    EXPECT_TRUE(first.get().IsLoggedIn());
  }
  const StoredLogin login = test::ReadLogin();
  EXPECT_TRUE(login.IsSalted());
  EXPECT_EQ(login.passes, test::kCheapLoginHashCost.passes);
  EXPECT_EQ(login.memoryKiB, test::kCheapLoginHashCost.memoryKiB);
  const std::string store = home.StoreBytes();
  const std::string database = test::ReadFile(RegistryDatabasePath()) + test::ReadFile(RegistryDatabasePath() + "-wal");
  EXPECT_EQ(store.find(kChosen), std::string::npos);
  EXPECT_EQ(store.find(MakeRunningLoginPassword(kChosen).view()), std::string::npos);
  for (const SecretBuffer& key : builtIn) EXPECT_EQ(store.find(key.view()), std::string::npos) << key.view();
  const auto protectionKey = OpenStoredLogin(MakeRunningLoginPassword(kChosen), login);
  ASSERT_TRUE(protectionKey);
  EXPECT_EQ(store.find(protectionKey->view()), std::string::npos);

  struct Case {
    const char* name;
    std::optional<std::string> typed;
    bool loggedIn;
  };
  const Case cases[] = {{"right password", std::string(kChosen), true},
                        {"wrong password", std::string("chosen pw2"), false},
                        {"cancelled", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedModel later(&sink, c.typed);
    ASSERT_TRUE(later.Start(&sink));
    EXPECT_EQ(later.get().IsLoggedIn(), c.loggedIn);
    for (size_t i = 0; i < kStoredKeyCount; ++i) {
      EXPECT_EQ(later.get().running().defaultKeys[i].view(), builtIn[i].view()) << kStoredKeys[i].valueName;
    }
  }
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_EQ(test::ReadFile(RegistryDatabasePath()) + test::ReadFile(RegistryDatabasePath() + "-wal"), database);
}

// An older version's store, or one imported from its export: the right password logs in, the keys
// load, and the store is in the salted form afterwards; a wrong one changes nothing.
TEST(SettingsWithKeyHooks, AnOldFormStoreIsUpgradedAtItsFirstLogin) {
  test::RegistryHome home;
  test::LogCapture log;
  test::RecordingSink sink;
  const DefaultKeyTable builtIn = test::ShippedKeys();
  {
    StartedModel first(&sink, std::nullopt);
    ASSERT_EQ(first.get().CheckFirstRun(&sink), 1);
  }
  ASSERT_TRUE(test::ImportOldFormPasswords());
  const StoredLogin old = test::ReadLogin();
  ASSERT_FALSE(old.IsSalted());

  StartedModel wrong(&sink, std::string("old form pw2"));
  ASSERT_TRUE(wrong.Start(&sink));
  EXPECT_FALSE(wrong.get().IsLoggedIn());
  EXPECT_EQ(test::ReadLogin(), old);

  StartedModel right(&sink, std::string(test::kOldFormPassword));
  ASSERT_TRUE(right.Start(&sink));
  EXPECT_TRUE(right.get().IsLoggedIn());
  for (size_t i = 0; i < kStoredKeyCount; ++i)
    EXPECT_EQ(right.get().running().defaultKeys[i].view(), builtIn[i].view()) << kStoredKeys[i].valueName;
  const StoredLogin upgraded = test::ReadLogin();
  EXPECT_TRUE(upgraded.IsSalted());
  EXPECT_EQ(OpenStoredLogin(MakeRunningLoginPassword(test::kOldFormPassword), upgraded),
            right.get().runningProtectionKey());
  EXPECT_TRUE(test::KeysOpenWith(test::kOldFormPassword, builtIn));
}

TEST(SettingsWithKeyHooks, ARegistryExportLogsInAfterAnImportElsewhere) {
  test::TempDir files;
  const std::string exported = files.File("settings.reg");
  const DefaultKeyTable builtIn = test::ShippedKeys();
  std::string error;
  {
    test::RegistryHome home;
    test::RecordingSink sink;
    StartedModel first(&sink, std::nullopt);
    ASSERT_EQ(first.get().CheckFirstRun(&sink), 1);
    ASSERT_TRUE(test::ReadLogin().IsSalted());
    ASSERT_EQ(
        ExportRegistryKey(std::string(kCurrentUserHive) + "\\Software\\" + std::string(kCompanyName), exported, &error),
        1)
        << error;
  }
  const std::string text = test::ReadFile(exported);
  EXPECT_NE(text.find("\"Login Salt\"="), std::string::npos);
  EXPECT_NE(text.find("\"Login Passes\"=dword:"), std::string::npos);

  test::RegistryHome elsewhere;
  test::LogCapture log;
  test::RecordingSink sink;
  ASSERT_EQ(ImportRegistryFile(exported, &error), 1) << error;
  for (const auto& [typed, loggedIn] :
       {std::pair{std::string(kChosen), true}, std::pair{std::string("chosen pw2"), false}}) {
    SCOPED_TRACE(typed);
    StartedModel later(&sink, typed);
    ASSERT_TRUE(later.Start(&sink));
    EXPECT_EQ(later.get().IsLoggedIn(), loggedIn);
    for (size_t i = 0; i < kStoredKeyCount; ++i)
      EXPECT_EQ(later.get().running().defaultKeys[i].view(), builtIn[i].view()) << kStoredKeys[i].valueName;
  }
  EXPECT_TRUE(sink.errors.empty());
}

// The "Login" command checks the stored login as it is now: after a password change in the same run the
// new password logs in and opens the re-protected keys.
TEST(SettingsWithKeyHooks, LoginAfterAPasswordChangeTakesTheNewPassword) {
  test::RegistryHome home;
  test::LogCapture log;
  test::RecordingSink sink;
  {
    StartedModel first(&sink, std::nullopt);
    ASSERT_EQ(first.get().CheckFirstRun(&sink), 1);
  }
  StartedModel later(&sink, std::string("changed pw2"));
  ASSERT_TRUE(later.Start(&sink));
  EXPECT_FALSE(later.get().IsLoggedIn());
  SecretBuffer key;
  LoginChangeField focus = LoginChangeField::None;
  ASSERT_EQ(ChangeLoginPassword(&sink, nullptr, {kChosen, "changed pw2", "changed pw2", {}}, &key, &focus), 1);
  EXPECT_EQ(later.get().Login(&sink), 1);
  EXPECT_TRUE(later.get().IsLoggedIn());
  EXPECT_EQ(later.get().runningProtectionKey(), key);
  const DefaultKeyTable builtIn = test::ShippedKeys();
  for (size_t i = 0; i < kStoredKeyCount; ++i)
    EXPECT_EQ(later.get().running().defaultKeys[i].view(), builtIn[i].view()) << kStoredKeys[i].valueName;
}

}  // namespace
}  // namespace tessaro
