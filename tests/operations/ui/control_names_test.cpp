// Every control of the wizards' steps and of the jobs' confirmation dialogs has a name of
// its own for assistive technology, so a label's Alt letter reaches its field and a screen reader says
// what each control is.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "keys/ui/algorithms_page.h"
#include "keys/ui/key_file_page.h"
#include "keys/ui/keys_page.h"
#include "keys/ui/login_page.h"
#include "keys/ui/test_vector_dialog.h"
#include "log/ui/log_view_dialog.h"
#include "net/ui/recipients_dialog.h"
#include "net/ui/send_mail_dialog.h"
#include "net/ui/update_dialog.h"
#include "operations/ui/confirm_cancel_dialog.h"
#include "operations/ui/confirm_key_dialog.h"
#include "operations/ui/decryption_job_page.h"
#include "operations/ui/decryption_wizard.h"
#include "operations/ui/decryption_wizard_steps.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "operations/ui/file_overwrite_dialog.h"
#include "operations/ui/item_replace_dialog.h"
#include "operations/ui/item_wipe_dialog.h"
#include "operations/ui/job_page.h"
#include "operations/ui/output_exists_dialog.h"
#include "operations/ui/wipe_job_page.h"
#include "operations/ui/wipe_wizard.h"
#include "operations/ui/wipe_wizard_steps.h"
#include "selection/file_list.h"
#include "settings/settings_model.h"
#include "settings/settings_record.h"
#include "settings/ui/decryption_output_page.h"
#include "settings/ui/encryption_output_page.h"
#include "settings/ui/list_files_page.h"
#include "settings/ui/operation_settings_page.h"
#include "settings/ui/settings_dialog.h"
#include "settings/ui/registry_view_dialog.h"
#include "tests/support/control_names.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"
#include "widgets/dialog_support.h"
#include "widgets/question_dialog.h"

namespace tessaro::ui {
namespace {

// Builds the windows of the wizards, jobs and settings one at a time and fails if any control in
// them lacks an accessible name. Each table entry pairs a label for messages with a factory, which
// the parameterized test calls with the fixture's encryption context. Windows that need other
// input ignore that context and use function-local statics, which outlive the window and are
// shared by later calls. Two further tests compare the key steps' fields with the exact label
// texts and check that Alt letters move the focus.
struct WindowCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>(EncryptionWizardContext&)> make;
};

class ControlNamesTest : public ::testing::TestWithParam<WindowCase> {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    // The context holds plain pointers to the two members declared before it. Members are
    // destroyed in reverse order, so the targets outlive the context.
    context_.files = &files_;
    context_.settings = &settings_;
    // The hook is present but returns no key, so a step finds it set and no dialog is opened to
    // wait for input.
    context_.hexEntry = [](QWidget*, int, std::string_view) { return std::optional<SecretBuffer>(); };
  }
  FileList files_;
  Settings settings_;
  EncryptionWizardContext context_;
};

TEST_P(ControlNamesTest, EveryControlHasANameOfItsOwn) {
  std::unique_ptr<QWidget> window = GetParam().make(context_);
  // The names are joined into one string, so a failure shows all the offending controls of the
  // window at once, along with the window's label.
  EXPECT_EQ(test::UnnamedControls(window.get()).join(QStringLiteral(", ")).toStdString(), "") << GetParam().name;
}

// `control` is the number that ControlName turns into the object name, and `name` is the exact
// text expected from the label.
struct NamedField {
  int control;
  const char* name;
};

// Each numbered field's accessible name is the text of its label.
void ExpectNamedByLabels(QWidget& step, std::initializer_list<NamedField> fields) {
  for (const NamedField& f : fields) {
    auto* control = step.findChild<QWidget*>(ControlName(f.control));
    // A fatal assertion leaves just this function. The remaining fields of the list are skipped,
    // but the calling test goes on.
    ASSERT_NE(control, nullptr) << f.control;
    EXPECT_EQ(control->accessibleName().toStdString(), f.name) << f.control;
  }
}

// The names the fields take from their labels, as a screen reader says them.
TEST_F(ControlNamesTest, KeyStepFieldsAreNamedByTheirLabelsNotTheirValues) {
  // TEST_F supplies no parameter even though the fixture is parameterized, so GetParam() must not
  // be called in this test.
  EncryptionKeyStep step(nullptr, context_);
  ExpectNamedByLabels(step, {{2210, "Logging"},
                             {2213, "Encryption"},
                             {2214, "Encryption mode"},
                             {2215, "Encryption order"},
                             {2216, "Compression"},
                             {2209, "Thread priority"},
                             {2223, "Replace items"},
                             {2519, "Wipe Passes"},
                             {2300, "Key"},
                             {2410, "CBC Init Vector"}});
  // A label's Alt letter reaches its field.
  step.show();
  // Shortcuts and focusWidget() work on the active window, and show() alone doesn't guarantee that
  // the step has become it.
  QApplication::setActiveWindow(&step);
  QTest::keyClick(&step, Qt::Key_K, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), step.findChild<QLineEdit*>(ControlName(2300)));
  // A second letter, sent while the key field has the focus, shows that the shortcut also works
  // from inside a text field and takes the focus to control 2216.
  QTest::keyClick(&step, Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), step.findChild<QComboBox*>(ControlName(2216)));
}

// A decryption wizard context over a selection and settings of its own.
DecryptionWizardContext& DecryptionContext() {
  // Static, because the steps built over this context keep using it after the function has
  // returned. All callers share the one selection and settings, and whatever a step changes in
  // them remains for the next.
  static FileList files;
  static Settings settings;
  static DecryptionWizardContext context;
  context.files = &files;
  context.settings = &settings;
  context.jobList.type = 3;  // a cipher, so that the key controls are enabled
  context.hexEntry = [](QWidget*, int, std::string_view) { return std::optional<SecretBuffer>(); };
  return context;
}

template <class Step>
std::function<std::unique_ptr<QWidget>(EncryptionWizardContext&)> DecryptionCase() {
  // The encryption context is accepted to fit the signature of the table and then ignored.
  return [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
    return std::make_unique<Step>(nullptr, DecryptionContext());
  };
}

// The decryption key step's fields, by their labels.
TEST_F(ControlNamesTest, DecryptionKeyStepFieldsAreNamedByTheirLabels) {
  DecryptionKeyStep step(nullptr, DecryptionContext());
  // Controls 2215 and 2223 of the encryption step's list are not looked up here, since a control
  // that can't be found would end the check.
  ExpectNamedByLabels(step, {{2210, "Logging"},
                             {2213, "Encryption"},
                             {2214, "Encryption mode"},
                             {2216, "Compression"},
                             {2209, "Thread priority"},
                             {2519, "Wipe Passes"},
                             {2300, "Key"},
                             {2410, "CBC Init Vector"}});
  step.show();
  QApplication::setActiveWindow(&step);
  QTest::keyClick(&step, Qt::Key_K, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), step.findChild<QLineEdit*>(ControlName(2300)));
}

// The registry view on one of its tabs, over an empty store of its own (its tree then shows only keys).
std::function<std::unique_ptr<QWidget>(EncryptionWizardContext&)> RegistryViewCase(int tab) {
  return [tab](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
    // Static, so that the directory is still there while the returned dialog is in use. All three
    // registry tabs share it.
    static test::TempDir emptyStore;
    const char* old = std::getenv("TESSARO_HOME");
    // getenv returns a pointer into the environment, which the setenv below may invalidate, so the
    // value is copied first. An empty optional records that the variable was not set at all.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TESSARO_HOME", emptyStore.path().c_str(), 1);
    // The dialog is built, switched to its tab and shown while the variable points to the empty
    // store, so what it loads in these steps does not come from the user's own settings.
    auto dialog = std::make_unique<RegistryViewDialog>(nullptr, QString());
    dialog->tabs()->setCurrentIndex(tab);
    dialog->show();
    // The environment belongs to the whole process, so later tests must find it as it was. A
    // variable that was missing is removed again, not left behind with an empty value.
    if (saved)
      setenv("TESSARO_HOME", saved->c_str(), 1);
    else
      unsetenv("TESSARO_HOME");
    return dialog;
  };
}

template <class Dialog, class Question>
std::function<std::unique_ptr<QWidget>(EncryptionWizardContext&)> ConfirmCase() {
  return [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
    // The dialog refers to the question for as long as it lives, so a plain local would dangle
    // once the factory returns. Each combination of template arguments gets a static of its own.
    static Question question;
    return std::make_unique<Dialog>(nullptr, question);
  };
}

// A wipe wizard step over the fixture's selection and settings.
template <class Step>
std::function<std::unique_ptr<QWidget>(EncryptionWizardContext&)> WipeStepCase() {
  return [](EncryptionWizardContext& c) -> std::unique_ptr<QWidget> {
    static WipeWizardContext wipe;
    // The context is static but the fixture is new for each test, so both pointers are set again
    // on every call. Otherwise they would point into a fixture already destroyed.
    wipe.files = c.files;
    wipe.settings = c.settings;
    return std::make_unique<Step>(nullptr, wipe);
  };
}

// A settings dialog that shows one page, over a settings model of its own.
std::function<std::unique_ptr<QWidget>(EncryptionWizardContext&)> SettingsPageCase(
    std::function<SettingsPage*(QWidget*, SettingsModel&)> make) {
  // `make` is captured by value here and again in the tab's own factory, because both run after
  // this function has returned.
  return [make](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
    // The model keeps the address of the filter, so the filter is declared first and destroyed
    // last. One model serves all the settings pages in the table, and changes made by one page can
    // be seen by the next.
    static FilterSet filter;
    static SettingsModel model(&filter);
    std::vector<SettingsTab> tabs{{QStringLiteral("&Page"), 60, [make](QWidget* parent) { return make(parent, model); }}};
    return std::make_unique<SettingsDialog>(nullptr, QStringLiteral("Settings"), std::move(tabs), SettingsDialogHooks{});
  };
}
// The extra template values go to the page's constructor after parent and model.
// <OperationSettingsPage, OperationKind::Wipe> thus creates OperationSettingsPage(parent, model,
// OperationKind::Wipe), and <KeysPage> passes nothing more.
template <class Page, auto... kArgs>
std::function<std::unique_ptr<QWidget>(EncryptionWizardContext&)> SettingsPageCase() {
  // This calls the overload above that takes a function, not itself. The page is created with a
  // parent, which by Qt's rules deletes it.
  return SettingsPageCase([](QWidget* parent, SettingsModel& model) { return new Page(parent, model, kArgs...); });
}

// The table is filled during static initialization, before a QApplication exists, and a widget
// can't be created that early. The entries therefore hold factories, which run after SetUp has
// made the application.
const WindowCase kWindows[] = {
    {"step 1", [](EncryptionWizardContext& c) { return std::make_unique<EncryptionFilesStep>(nullptr, c); }},
    {"step 2", [](EncryptionWizardContext& c) { return std::make_unique<EncryptionOutputStep>(nullptr, c); }},
    {"step 3", [](EncryptionWizardContext& c) { return std::make_unique<EncryptionKeyStep>(nullptr, c); }},
    {"decryption step 1", DecryptionCase<DecryptionFilesStep>()},
    {"decryption step 2", DecryptionCase<DecryptionOutputStep>()},
    {"decryption step 3", DecryptionCase<DecryptionKeyStep>()},
    {"decryption job page",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       // The page specification is built from pointers to these objects, so they are static to
       // stay valid as long as the page.
       static DecryptionJobInput input;
       static DecryptionSettings settings;
       input.jobList = &DecryptionContext().jobList;
       input.settings = &settings;
       return std::make_unique<JobPage>(nullptr, DecryptionJobPageSpec(input));
     }},
    {"wipe step 1", WipeStepCase<WipeFilesStep>()},
    {"wipe step 2", WipeStepCase<WipeReviewStep>()},
    {"wipe job page",
     [](EncryptionWizardContext& c) -> std::unique_ptr<QWidget> {
       // The wipe page works directly on the fixture's selection and settings, which outlive the
       // window because the test body destroys it first.
       return std::make_unique<JobPage>(nullptr, WipeJobPageSpec(*c.files, c.settings->wipe, nullptr, "KSV98.LOG"));
     }},
    {"output exists",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       static OutputExistsQuestion question;
       static OutputExistsAnswer answer;
       return std::make_unique<OutputExistsDialog>(nullptr, question, answer);
     }},
    {"item replace", ConfirmCase<ItemReplaceDialog, ItemReplaceQuestion>()},
    {"file overwrite", ConfirmCase<FileOverwriteDialog, FileOverwriteQuestion>()},
    {"item wipe", ConfirmCase<ItemWipeDialog, ItemWipeQuestion>()},
    {"confirm cancel",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       // Given with a setting, so this is the form of the dialog that a wizard shows.
       static CancelQuestion question{"Do you want to abort the current thread ?", true};
       return std::make_unique<ConfirmCancelDialog>(nullptr, question);
     }},
    {"confirm key",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       // The dialog empties the key it is given and puts it back when it ends, so the buffer must
       // still exist when the dialog is destroyed.
       static SecretBuffer key;
       return std::make_unique<ConfirmKeyDialog>(nullptr, key, KeyConfirmation{});
     }},
    {"question",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       return std::make_unique<QuestionDialog>(nullptr, QStringLiteral("Question"), QStringLiteral("Go on ?"));
     }},
    {"send mail",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       static FileList attachments;
       return std::make_unique<SendMailDialog>(
           nullptr, MailDialogSetup{&attachments, nullptr, {MailSystem::Kind::Sendmail, "/usr/sbin/sendmail"}, ""});
     }},
    {"recipients",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       return std::make_unique<RecipientsDialog>(nullptr, std::vector<MailRecipient>{});
     }},
    {"updates",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       return std::make_unique<UpdateDialog>(nullptr, UpdateDialogSetup{});
     }},
    {"job page",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       JobPageSpec spec;
       // Asks for the mail button, so that its name is checked along with those of the other
       // controls.
       spec.mailButton = true;
       return std::make_unique<JobPage>(nullptr, std::move(spec));
     }},
    {"encryption settings page", SettingsPageCase<OperationSettingsPage, OperationKind::Encryption>()},
    {"decryption settings page", SettingsPageCase<OperationSettingsPage, OperationKind::Decryption>()},
    {"wipe settings page", SettingsPageCase<OperationSettingsPage, OperationKind::Wipe>()},
    {"encryption files page", SettingsPageCase<ListFilesPage, OperationKind::Encryption>()},
    {"decryption files page", SettingsPageCase<ListFilesPage, OperationKind::Decryption>()},
    {"wipe files page", SettingsPageCase<ListFilesPage, OperationKind::Wipe>()},
    {"encryption output page", SettingsPageCase<EncryptionOutputPage>()},
    {"decryption output page", SettingsPageCase<DecryptionOutputPage>()},
    {"algorithms page", SettingsPageCase<AlgorithmsPage>()},
    {"keys page", SettingsPageCase<KeysPage>()},
    {"login page", SettingsPageCase<LoginPage>()},
    {"key file page", SettingsPageCase<KeyFilePage>()},
    {"test vectors",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> { return std::make_unique<TestVectorDialog>(nullptr, 9); }},
    {"view logfile",
     [](EncryptionWizardContext&) -> std::unique_ptr<QWidget> {
       LogViewHooks hooks;  // no lp: Print is disabled and still named
       return MakeLogViewDialog(nullptr, AppSettings(), hooks, {});
     }},
    {"registry view", RegistryViewCase(RegistryViewDialog::kViewTab)},
    {"registry export", RegistryViewCase(RegistryViewDialog::kExportTab)},
    {"registry import", RegistryViewCase(RegistryViewDialog::kImportTab)},
};

// GoogleTest numbers the generated tests by their position in the table, so the label in the
// failure message is what identifies the window. A new window needs just one more entry above.
INSTANTIATE_TEST_SUITE_P(Windows, ControlNamesTest, ::testing::ValuesIn(kWindows));

}  // namespace
}  // namespace tessaro::ui
