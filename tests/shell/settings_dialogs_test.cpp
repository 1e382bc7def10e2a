// The Encryption, Decryption and Wipe settings dialogs over the real settings model, login and store:
// each page's change is saved, a later run that logs in with the password has it (and the wizard step
// that reads it shows it), a wrong password gives the built-in defaults, "&Defaults" restores them,
// and the frame's rules hold with the real pages.

#include "shell/settings_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "keys/key_hooks.h"
#include "keys/login_password.h"
#include "operations/ui/decryption_wizard.h"
#include "operations/ui/decryption_wizard_steps.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "operations/ui/wipe_wizard.h"
#include "operations/ui/wipe_wizard_steps.h"
#include "selection/file_list.h"
#include "settings/settings_model.h"
#include "settings/settings_table.h"
#include "shell/login_prompts.h"
#include "tests/settings/isolated_home.h"
#include "tests/support/cheap_login_hash.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

using test::Find;
using test::Settle;

constexpr const char* kPassword = "secret-1";

// The password a later run types; nothing: the login is cancelled (as after wrong passwords).
std::optional<SecretBuffer> EnterPassword(const StoredLogin& stored, const char* typed) {
  // No text stands for a cancelled prompt. A wrong password ends the same way, as
  // AcceptEnteredLoginPassword then reports failure and the key is not handed on.
  if (!typed) return std::nullopt;
  SecretBuffer key;
  if (!AcceptEnteredLoginPassword(nullptr, typed, stored, &key)) return std::nullopt;
  return key;
}

// Plays several runs of the program in one test. Each Run makes a new model over the same isolated
// store, so a value seen in a later run must have been saved by an earlier one.
class SettingsDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    context_ = *ReadStartupContext();
    context_.startFolder = home_.dir().path();
    // The first run, with kPassword.
    SettingsModel first(&filter_);
    LoginHooks hooks = MakeKeyLoginHooks(nullptr);
    // Answers the first-run password choice without a dialog. The password chosen here is the one
    // the later runs must type.
    hooks.chooseLoginPassword = [](UiSink*) { return std::optional<SecretBuffer>(MakeRunningLoginPassword(kPassword)); };
    first.SetLoginHooks(std::move(hooks));
    first.PrepareDefaults(nullptr, context_);
    ASSERT_EQ(first.CheckFirstRun(nullptr), 1);
  }

  // A run that starts now and types `typed` at the login (the real dialogs for later logins when `dialogs`).
  std::unique_ptr<SettingsModel> Run(const char* typed, bool dialogs = false) {
    auto model = std::make_unique<SettingsModel>(&filter_);
    LoginHooks hooks = MakeKeyLoginHooks(nullptr);
    if (dialogs) SetLoginDialogHooks(&hooks);
    // The hook is moved out before it is replaced, so that the new one can pass later prompts on
    // to it. It may be empty, hence the test before the call.
    auto enter = std::move(hooks.enterLoginPassword);
    // Shared, because the hook lives on in the model after Run returns and must still see the
    // change to true. Up to then the typed text answers the prompt; from then on the original hook
    // does.
    auto started = std::make_shared<bool>(false);
    hooks.enterLoginPassword = [typed, enter, started](UiSink* owner, const StoredLogin& stored) {
      if (!*started) return EnterPassword(stored, typed);
      return enter ? enter(owner, stored) : std::nullopt;
    };
    model->SetLoginHooks(std::move(hooks));
    model->PrepareDefaults(nullptr, context_);
    EXPECT_EQ(model->CheckFirstRun(nullptr), 1);
    // 1 only means that the run goes on: a wrong or cancelled password gives it too. IsLoggedIn
    // tells whether the login worked.
    EXPECT_EQ(model->LoginAndLoadSettings(nullptr), 1);
    *started = true;
    return model;
  }

  // The dialog works on the model through its hooks, so the model must outlive the dialog; the
  // tests declare it first. The tab is chosen after showing, as a user would.
  static std::unique_ptr<SettingsDialog> Open(SettingsModel& model, std::vector<SettingsTab> tabs, int tab) {
    auto dialog = std::make_unique<SettingsDialog>(nullptr, QStringLiteral("Settings"), std::move(tabs),
                                                   SettingsHooks(model, nullptr));
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    dialog->tabs()->setCurrentIndex(tab);
    Settle();
    return dialog;
  }

  test::IsolatedHome home_;
  test::CheapLoginHash cheap_;
  test::ModalAnswerQueue answers_;
  FilterSet filter_;
  StartupContext context_;
};

// User actions on a page's controls.
void Retype(QWidget* page, int id, const QString& text) {
  // Select, delete and type as a user would: setText() would not emit textEdited. A failed ASSERT
  // in such a helper only ends the helper, not the test.
  auto* field = Find<QLineEdit>(page, ControlName(id));
  ASSERT_NE(field, nullptr) << id;
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}
// Takes check boxes and radio buttons alike. A click flips a check box but only selects a radio
// button, as with 2514 and 2516 on the output page.
void Toggle(QWidget* page, int id) {
  auto* box = Find<QAbstractButton>(page, ControlName(id));
  ASSERT_NE(box, nullptr) << id;
  ASSERT_TRUE(box->isEnabled()) << id;
  // On the box's mark: a box laid out wider than its text takes no click at its centre.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}
// End and Home reach the last and the first entry, so the cases need not know the length of the
// list.
void ChooseLast(QWidget* page, int id) { QTest::keyClick(Find<QComboBox>(page, ControlName(id)), Qt::Key_End); }
void ChooseFirst(QWidget* page, int id) { QTest::keyClick(Find<QComboBox>(page, ControlName(id)), Qt::Key_Home); }
void SetCount(QWidget* page, int id, int value) {
  auto* spin = Find<QSpinBox>(page, ControlName(id));
  ASSERT_NE(spin, nullptr) << id;
  // The selection makes the typed digits replace the old value instead of joining it: 9 typed over
  // 5 must not become 59.
  spin->selectAll();
  QTest::keyClicks(spin, QString::number(value));
}

// One tab of one dialog: edit works its controls, values reads the same settings from a model, and
// edited gives what values must then return, entry by entry in the same order. Both are texts so
// that numbers and paths fit in one list.
struct PageCase {
  const char* name;
  std::function<std::vector<SettingsTab>(SettingsModel&)> tabs;
  int tab;
  std::function<void(QWidget* page, const std::string& folder)> edit;
  // The values the page edits, from a run's settings: changed after `edit`, built-in after Defaults.
  std::function<std::vector<std::string>(const Settings&)> values;
  std::function<std::vector<std::string>(const std::string& folder)> edited;
  // The wizard step that reads the values shows them (may be empty).
  std::function<void(Settings&)> wizard;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

std::string N(uint32_t v) { return std::to_string(v); }

const PageCase kPages[] = {
    {"EncryptionSettings", EncryptionSettingsTabs, 0,
     [](QWidget* p, const std::string&) {
       ChooseLast(p, 2600);
       ChooseFirst(p, 2601);
       // Ticked before the pass count is typed, since the count's box may be disabled until then;
       // WipeEntriesFollowWipeOnSuccess shows this for the Decryption dialog.
       Toggle(p, 2604);
       SetCount(p, 2605, 7);
       Toggle(p, 2610);
     },
     [](const Settings& s) {
       const auto& e = s.encryption;
       return std::vector{N(e.loggingLevel), N(e.threadLevel), N(e.wipeOnSuccess), N(e.wipePasses), N(e.attributesWipe)};
     },
     [](const std::string&) { return std::vector<std::string>{"2", "0", "1", "7", "2"}; },
     [](Settings& s) {
       // The wizard step is built directly on the run's settings with an empty file list. Its
       // controls have their own numbers: the pass count set through 2605 must show up in 2519.
       FileList files;
       EncryptionWizardContext context;
       context.files = &files;
       context.settings = &s;
       EncryptionKeyStep step(nullptr, context);
       EXPECT_EQ(Find<QComboBox>(&step, ControlName(2210))->currentIndex(), 2) << "logging";
       EXPECT_TRUE(Find<QCheckBox>(&step, ControlName(2518))->isChecked()) << "wipe on success";
       EXPECT_EQ(Find<QSpinBox>(&step, ControlName(2519))->value(), 7);
     }},
    {"EncryptionFiles", EncryptionSettingsTabs, 1,
     [](QWidget* p, const std::string& folder) {
       Retype(p, 2620, QString::fromStdString(folder + "/mine.enc"));
       Toggle(p, 2622);
       Retype(p, 2626, QString::fromStdString(folder));
     },
     [](const Settings& s) {
       const auto& e = s.encryption;
       return std::vector{e.listFile, N(e.loadList), e.temporaryFolder};
     },
     [](const std::string& folder) { return std::vector<std::string>{folder + "/mine.enc", "1", folder}; },
     {}},
    {"EncryptionOutput", EncryptionSettingsTabs, 2,
     [](QWidget* p, const std::string&) {
       // Choosing multiple output files also clears the self-extracting box, which is why
       // convertToSfx is expected to be 0 although edit does not touch that box.
       Toggle(p, 2516);
       Retype(p, 2517, "enc2");
       ChooseLast(p, 2640);
       ChooseLast(p, 2641);
     },
     [](const Settings& s) {
       const auto& e = s.encryption;
       return std::vector{N(e.outputMode), e.extensionName, N(e.convertToSfx), N(e.modeOverwrite), N(e.modeReplace)};
     },
     [](const std::string&) { return std::vector<std::string>{"0", "enc2", "0", "2", "4"}; },
     [](Settings& s) {
       FileList files;
       EncryptionWizardContext context;
       context.files = &files;
       context.settings = &s;
       EncryptionOutputStep step(nullptr, context);
       EXPECT_TRUE(Find<QRadioButton>(&step, ControlName(2516))->isChecked()) << "multiple output files";
       EXPECT_EQ(Find<QLineEdit>(&step, ControlName(2517))->text(), "enc2");
     }},
    {"DecryptionSettings", DecryptionSettingsTabs, 0,
     [](QWidget* p, const std::string&) {
       ChooseFirst(p, 2601);
       // One flag must end as 1 and the other as 0, so a page that mixed up the two boxes would
       // fail.
       Toggle(p, 2603);
       Toggle(p, 2602);
     },
     [](const Settings& s) {
       const auto& d = s.decryption;
       return std::vector{N(d.threadLevel), N(d.confirmPassword), N(d.confirmCancel)};
     },
     [](const std::string&) { return std::vector<std::string>{"0", "1", "0"}; },
     {}},
    {"DecryptionFiles", DecryptionSettingsTabs, 1,
     [](QWidget* p, const std::string& folder) {
       // Control 2626 is the output folder here, while on the Encryption files tab it is the
       // temporary folder; the temporary folder of decryption is 2653 on the next tab.
       Retype(p, 2626, QString::fromStdString(folder + "/out"));
       Toggle(p, 2628);
       Toggle(p, 2622);
     },
     [](const Settings& s) {
       const auto& d = s.decryption;
       return std::vector{d.outputFolder, N(d.saveLastOutputFolder), N(d.loadList)};
     },
     [](const std::string& folder) { return std::vector<std::string>{folder + "/out", "0", "0"}; },
     {}},
    {"DecryptionOutput", DecryptionSettingsTabs, 2,
     [](QWidget* p, const std::string& folder) {
       ChooseLast(p, 2220);
       ChooseLast(p, 2222);
       Toggle(p, 2650);
       Retype(p, 2653, QString::fromStdString(folder));
     },
     [](const Settings& s) {
       const auto& d = s.decryption;
       return std::vector{N(d.createFolder), N(d.restoreFileTime), N(d.restoreAttributes), d.temporaryFolder};
     },
     [](const std::string& folder) { return std::vector<std::string>{"3", "1", "6", folder}; },
     [](Settings& s) {
       FileList files;
       DecryptionWizardContext context;
       context.files = &files;
       context.settings = &s;
       DecryptionOutputStep step(nullptr, context);
       EXPECT_EQ(Find<QComboBox>(&step, ControlName(2220))->currentIndex(), 3) << "complete paths";
       EXPECT_EQ(Find<QComboBox>(&step, ControlName(2222))->currentIndex(), 1) << "today's time";
     }},
    {"WipeSettings", WipeSettingsTabs, 0,
     [](QWidget* p, const std::string&) {
       // Any count but the built-in 5 will do; with 5 the check could not tell a saved page from
       // an untouched one.
       SetCount(p, 2605, 9);
       Toggle(p, 2607);
       Toggle(p, 2608);
     },
     [](const Settings& s) {
       const auto& w = s.wipe;
       return std::vector{N(w.wipePasses), N(w.confirmWipe), N(w.wipeSubFolder)};
     },
     [](const std::string&) { return std::vector<std::string>{"9", "0", "1"}; },
     [](Settings& s) {
       FileList files;
       WipeWizardContext context;
       context.files = &files;
       context.settings = &s;
       WipeReviewStep step(nullptr, context);
       EXPECT_EQ(Find<QSpinBox>(&step, ControlName(2519))->value(), 9);
     }},
    {"WipeFiles", WipeSettingsTabs, 1,
     [](QWidget* p, const std::string& folder) {
       Retype(p, 2623, QString::fromStdString(folder));
       Retype(p, 2620, QString::fromStdString(folder + "/w.wip"));
     },
     [](const Settings& s) { return std::vector{s.wipe.addFolder, s.wipe.listFile}; },
     [](const std::string& folder) { return std::vector<std::string>{folder, folder + "/w.wip"}; },
     {}},
};

class SettingsPageTest : public SettingsDialogsTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(SettingsPageTest, SavedChangeReachesTheNextRunAndDefaultsRestore) {
  const PageCase& c = GetParam();
  const std::string folder = home_.dir().File("chosen");
  std::vector<std::string> builtIn;
  {
    // The block ends the run: the dialog and then the model are destroyed, so the next model has
    // to get the values from the store.
    auto model = Run(kPassword);
    builtIn = c.values(model->builtIn());
    ASSERT_EQ(c.values(model->running()), builtIn) << "the first run stored the defaults";
    auto dialog = Open(*model, c.tabs(*model), c.tab);
    c.edit(dialog->currentPage(), folder);
    test::Click(dialog.get(), ControlName(2996));
    EXPECT_EQ(c.values(model->running()), c.edited(folder)) << "Save puts the values into the run";
  }
  {
    auto model = Run(kPassword);
    EXPECT_EQ(c.values(model->running()), c.edited(folder)) << "the next run with the password has them";
    if (c.wizard) c.wizard(model->running());
    // "&Defaults", saved, restores the built-in values.
    auto dialog = Open(*model, c.tabs(*model), c.tab);
    test::Click(dialog.get(), ControlName(2979));
    // Defaults is saved too, so that the following run reads built-in values and not the edited
    // ones stored by the first run.
    test::Click(dialog.get(), ControlName(2996));
  }
  // The reference for the last check. Two runs follow it, so their logins, and not just Apply,
  // must leave the store as it is.
  const std::string stored = test::DumpStore();
  {
    auto model = Run(kPassword);
    EXPECT_EQ(c.values(model->running()), builtIn);
  }
  // A wrong password: the built-in values, a Save that cannot be pressed, and the store untouched by Apply.
  auto model = Run("wrong password");
  EXPECT_FALSE(model->IsLoggedIn());
  EXPECT_EQ(c.values(model->running()), builtIn);
  auto dialog = Open(*model, c.tabs(*model), c.tab);
  EXPECT_FALSE(dialog->saveButton()->isEnabled());
  c.edit(dialog->currentPage(), folder);
  test::Click(dialog.get(), ControlName(2999));
  EXPECT_EQ(c.values(model->running()), c.edited(folder)) << "Apply changes the run only";
  EXPECT_EQ(test::DumpStore(), stored);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Pages, SettingsPageTest, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialogsTest, CommittedTabSurvivesCancelButIsNotSavedFromAnotherTab) {
  auto model = Run(kPassword);
  auto dialog = Open(*model, EncryptionSettingsTabs(*model), 0);
  ChooseLast(dialog->currentPage(), 2600);
  // Changing the tab commits the page being left to the run. Save then writes the current page
  // alone, so logging level 2 lives until this run ends and the next run reads 1 again.
  dialog->tabs()->setCurrentIndex(2);
  Toggle(dialog->currentPage(), 2516);
  test::Click(dialog.get(), ControlName(2996));
  test::Click(dialog.get(), ControlName(2998));
  EXPECT_EQ(model->running().encryption.loggingLevel, 2u) << "committed for the run";
  auto next = Run(kPassword);
  EXPECT_EQ(next->running().encryption.loggingLevel, 1u) << "not saved";
  EXPECT_EQ(next->running().encryption.outputMode, 0u) << "the current page was saved";
}

TEST_F(SettingsDialogsTest, LoginFromTheDialogEnablesSaveAndReloadsThePage) {
  {
    // This run stores 8 passes, so that the login further down has a visible effect: 5 while
    // logged out, 8 after it.
    auto earlier = Run(kPassword);
    auto dialog = Open(*earlier, WipeSettingsTabs(*earlier), 0);
    SetCount(dialog->currentPage(), 2605, 8);
    test::Click(dialog.get(), ControlName(2996));
  }
  // No password at the start, but the real dialogs afterwards: the first prompt is cancelled, and
  // the later one from the menu opens dlg380.
  auto model = Run(nullptr, true);
  ASSERT_FALSE(model->IsLoggedIn());
  auto dialog = Open(*model, WipeSettingsTabs(*model), 0);
  auto* passes = Find<QSpinBox>(dialog->currentPage(), ControlName(2605));
  EXPECT_EQ(passes->value(), 5) << "the built-in value while logged out";
  EXPECT_FALSE(dialog->saveButton()->isEnabled());
  // Set up before the menu entry is triggered, because the login dialog is modal and trigger()
  // does not return until it closes.
  test::WhenModal("dlg380", [](QWidget* login) {
    login->findChild<QLineEdit*>("ctl2300")->setText(kPassword);
    test::Click(login, "ctl2999");
  });
  QMenu* menu = dialog->BuildContextMenu();
  QAction* entry = menu->findChild<QAction*>(CommandName(2965));
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->isEnabled());
  entry->trigger();
  delete menu;
  EXPECT_TRUE(model->IsLoggedIn());
  EXPECT_TRUE(dialog->saveButton()->isEnabled());
  // The box is looked up again, not read through passes, as the login reloads the page and the old
  // pointer may no longer fit.
  EXPECT_EQ(Find<QSpinBox>(dialog->currentPage(), ControlName(2605))->value(), 8) << "the stored value";
}

TEST_F(SettingsDialogsTest, OutputPageArchiveBrowseAndSelfExtractingBox) {
  auto model = Run(kPassword);
  auto dialog = Open(*model, EncryptionSettingsTabs(*model), 2);
  QWidget* page = dialog->currentPage();
  // A name without a dot gets the extension shown.
  test::QueueFileDialogAnswer(QString::fromStdString(home_.dir().File("backup")));
  test::Click(page, ControlName(kBrowseButton));
  EXPECT_EQ(Find<QLineEdit>(page, ControlName(2515))->text(), QString::fromStdString(home_.dir().File("backup.ksv98")));
  EXPECT_EQ(test::AskedModals().back().file.caption, "Select an Tessaro for Windows 98 file ...");
  test::QueueFileDialogAnswer(QString::fromStdString(home_.dir().File("named.arc")));
  test::Click(page, ControlName(kBrowseButton));
  EXPECT_EQ(Find<QLineEdit>(page, ControlName(2515))->text(), QString::fromStdString(home_.dir().File("named.arc")));
  // Multiple output clears the self-extracting box; single output again leaves it cleared.
  auto* sfx = Find<QCheckBox>(page, ControlName(2174));
  EXPECT_TRUE(sfx->isChecked());
  // The box goes from ticked to cleared and disabled, then to cleared and enabled. Going back to
  // single output does not restore the tick, so Apply stores 0.
  Toggle(page, 2516);
  EXPECT_FALSE(sfx->isChecked());
  EXPECT_FALSE(sfx->isEnabled());
  Toggle(page, 2514);
  EXPECT_FALSE(sfx->isChecked());
  EXPECT_TRUE(sfx->isEnabled());
  test::Click(dialog.get(), ControlName(2999));
  EXPECT_EQ(model->running().encryption.archiveName, home_.dir().File("named.arc"));
  EXPECT_EQ(model->running().encryption.convertToSfx, 0u);
}

TEST_F(SettingsDialogsTest, WipeEntriesFollowWipeOnSuccess) {
  auto model = Run(kPassword);
  auto dialog = Open(*model, DecryptionSettingsTabs(*model), 0);
  // Builds a new menu at each call, so that it shows the state of that moment. A text that is
  // missing reads as false, so the EXPECT_TRUE checks after the toggle also prove that the entries
  // exist.
  auto entries = [&] {
    std::map<QString, bool> enabled;
    QMenu* menu = dialog->BuildContextMenu();
    for (QAction* a : menu->actions()) enabled[a->text()] = a->isEnabled();
    delete menu;
    return enabled;
  };
  EXPECT_FALSE(entries()["Zeros At Last Pass"]);
  EXPECT_FALSE(entries()["Do Not Wipe Out"]);
  EXPECT_FALSE(Find<QSpinBox>(dialog->currentPage(), ControlName(2605))->isEnabled());
  Toggle(dialog->currentPage(), 2604);
  EXPECT_TRUE(entries()["Zeros At Last Pass"]);
  EXPECT_TRUE(entries()["Do Not Wipe Out"]);
  EXPECT_TRUE(Find<QSpinBox>(dialog->currentPage(), ControlName(2605))->isEnabled());
}

}  // namespace
}  // namespace tessaro::ui
