// Every control of the key and login dialogs has a name of its own for assistive technology.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "keys/ui/choose_login_dialog.h"
#include "keys/ui/enter_login_dialog.h"
#include "keys/ui/hex_code_dialog.h"
#include "keys/ui/key_file_creation_dialog.h"
#include "keys/ui/key_file_dialog.h"
#include "tests/support/control_names.h"
#include "tests/support/gui_test_support.h"

namespace tessaro::ui {
namespace {

// Pairs a label for failure messages with a factory. The table holds factories, not dialogs,
// because it is initialised before main and a QWidget must not be constructed until a QApplication
// exists.
struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
};

class KeyDialogNamesTest : public ::testing::TestWithParam<DialogCase> {
 protected:
  // Runs before the test body, so the application exists by the time make() builds the dialog.
  void SetUp() override { test::EnsureApplication(); }
};

TEST_P(KeyDialogNamesTest, EveryControlHasANameOfItsOwn) {
  std::unique_ptr<QWidget> dialog = GetParam().make();
  // The names are joined into one string so that a failure lists every control reported, not just
  // the first.
  EXPECT_EQ(test::UnnamedControls(dialog.get()).join(QStringLiteral(", ")).toStdString(), "") << GetParam().name;
}

// At namespace scope so that the pointer in HexCodeOptions outlives the dialog and the lambda
// needs no capture.
std::string gKeyFile;

const DialogCase kDialogs[] = {
    {"hex code", [] { return std::make_unique<HexCodeDialog>(nullptr, "", HexCodeOptions{9, true, &gKeyFile}); }},
    {"key file", [] { return std::make_unique<KeyFileDialog>(nullptr, 1, std::string()); }},
    {"key file creation",
     [] { return std::make_unique<KeyFileCreationDialog>(nullptr, KeyFileCreationRequest{"/tmp/none.key"}); }},
    {"choose login", [] { return std::make_unique<ChooseLoginDialog>(nullptr, ChooseLoginDialog::Accept()); }},
    {"enter login", [] { return std::make_unique<EnterLoginDialog>(nullptr, EnterLoginDialog::Accept()); }},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, KeyDialogNamesTest, ::testing::ValuesIn(kDialogs));

}  // namespace
}  // namespace tessaro::ui
