/*
 * Builds a settings model whose login questions are answered by code instead of dialogs. The
 * constructor installs the hooks before it prepares the defaults; Start() then runs the first-run
 * check and, only if that succeeds, the login. The page fixture starts such a model before each
 * test and stops if it is not logged in.
 */
#include "tests/keys/ui/settings_page_fixture.h"

#include "keys/key_hooks.h"
#include "keys/login_password.h"
#include "settings/settings_table.h"
#include "tests/support/gui_test_support.h"

namespace tessaro::test {

StartedModel::StartedModel(std::optional<std::string> typed) : model_(&filter_) {
  LoginHooks hooks = MakeKeyLoginHooks(&sink_);
  hooks.chooseLoginPassword = [](UiSink*) {
    return std::optional<SecretBuffer>(MakeRunningLoginPassword(kPagesPassword));
  };
  hooks.enterLoginPassword = [typed](UiSink*, const StoredLogin& stored) -> std::optional<SecretBuffer> {
    SecretBuffer key;
    if (typed && AcceptEnteredLoginPassword(nullptr, *typed, stored, &key)) return key;
    return std::nullopt;
  };
  model_.SetLoginHooks(std::move(hooks));
  model_.PrepareDefaults(&sink_, *ReadStartupContext());
}

bool StartedModel::Start() { return model_.CheckFirstRun(&sink_) && model_.LoginAndLoadSettings(&sink_); }

void SettingsPageTest::SetUp() {
  EnsureApplication();
  // Nothing is typed: on the test's fresh registry the first run supplies the password.
  started_ = std::make_unique<StartedModel>(std::nullopt);
  ASSERT_TRUE(started_->Start());
  ASSERT_TRUE(model().IsLoggedIn());
  host_ = std::make_unique<QWidget>();
}

}  // namespace tessaro::test
