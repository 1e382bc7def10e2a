#pragma once
// A settings store of the test's own, filled by a first run: the model is logged in and its files
// live in the test's folder.

#include <string>

#include "platform/file_time.h"
#include "selection/filter.h"
#include "settings/settings_model.h"
#include "tests/settings/fake_login.h"
#include "tests/settings/isolated_home.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro::test {

struct FirstRunStore {
  // What start-up records: the test's folder as the start folder, "state" in it as the state folder.
  StartupContext Context() const {
    return {"/bin/tessaro", dir.path(), dir.path(), FileTimeNow(), dir.File("state")};
  }
  // Runs the first run; false when it failed.
  bool Install() {
    model.SetLoginHooks(login.Hooks());
    model.PrepareDefaults(&sink, Context());
    return model.CheckFirstRun(&sink) == 1;
  }

  IsolatedHome home;
  TempDir dir;
  FakeLogin login;
  FilterSet filter;
  SettingsModel model{&filter};
  RecordingSink sink;
};

}  // namespace tessaro::test
