// The settings model with the key hooks: the first run stores the built-in keys protected under the
// chosen password, and a later start loads them only with the right password.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "keys/key_hooks.h"
#include "keys/login_password.h"
#include "selection/filter.h"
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
    hooks.enterLoginPassword = [typed](UiSink*, std::string_view verifier) -> std::optional<SecretBuffer> {
      SecretBuffer running;
      if (typed && AcceptEnteredLoginPassword(nullptr, *typed, verifier, &running)) return running;
      return std::nullopt;
    };
    model_.SetLoginHooks(std::move(hooks));
    model_.PrepareDefaults(owner, *ReadStartupContext());
  }
  SettingsModel& get() { return model_; }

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
    ASSERT_EQ(first.get().CheckFirstRun(&sink), 1);
    ASSERT_EQ(first.get().LoginAndLoadSettings(&sink), 1);
    EXPECT_TRUE(first.get().IsLoggedIn());
  }
  const std::string store = home.StoreBytes();
  const std::string database = test::ReadFile(RegistryDatabasePath()) + test::ReadFile(RegistryDatabasePath() + "-wal");
  EXPECT_EQ(store.find(kChosen), std::string::npos);
  EXPECT_EQ(store.find(MakeRunningLoginPassword(kChosen).view()), std::string::npos);
  for (const SecretBuffer& key : builtIn) EXPECT_EQ(store.find(key.view()), std::string::npos) << key.view();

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
    ASSERT_EQ(later.get().CheckFirstRun(&sink), 1);
    ASSERT_EQ(later.get().LoginAndLoadSettings(&sink), 1);
    EXPECT_EQ(later.get().IsLoggedIn(), c.loggedIn);
    for (size_t i = 0; i < kStoredKeyCount; ++i) {
      EXPECT_EQ(later.get().running().defaultKeys[i].view(), builtIn[i].view()) << kStoredKeys[i].valueName;
    }
  }
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_EQ(test::ReadFile(RegistryDatabasePath()) + test::ReadFile(RegistryDatabasePath() + "-wal"), database);
}

}  // namespace
}  // namespace tessaro
