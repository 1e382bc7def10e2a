#pragma once
// A started settings model for the tests of the keys settings pages: a registry of the test's own in
// which the first run chose kPagesPassword (so the model is logged in and holds the shipped keys), and
// a host window for one page at a time.

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "selection/filter.h"
#include "settings/settings_model.h"
#include "tests/keys/keys_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/recording_sink.h"

namespace tessaro::test {

inline constexpr std::string_view kPagesPassword = "pages pw1";

// A model as start-up makes it; its login dialog answers with `typed` (nothing: cancelled). The first
// run, when the store has none yet, chooses kPagesPassword.
class StartedModel {
 public:
  explicit StartedModel(std::optional<std::string> typed);
  SettingsModel& get() { return model_; }
  bool Start();

 private:
  RecordingSink sink_;
  FilterSet filter_;
  SettingsModel model_;
};

class SettingsPageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Shows `page` in the host window.
  template <class Page>
  Page* Host(Page* page) {
    page->show();
    host_->show();
    return page;
  }
  QWidget* host() { return host_.get(); }
  SettingsModel& model() { return started_->get(); }

  RegistryHome home_;
  ModalAnswerQueue answers_;
  std::unique_ptr<StartedModel> started_;
  std::unique_ptr<QWidget> host_;
};

}  // namespace tessaro::test
