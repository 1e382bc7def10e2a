#include "shell/encryption_wizard_launch.h"

#include "keys/ui/hex_code_dialog.h"
#include "log/program_log.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/wizard_add_items.h"
#include "platform/job_state.h"
#include "settings/settings_model.h"

namespace tessaro::ui {

void FillWizardContext(int wizard, QWidget* owner, WizardLists& lists, std::vector<std::string>& inputs,
                       WizardContext& context) {
  Settings& settings = RunningSettings();
  context.files = &lists.selection;
  context.settings = &settings;
  context.log = ProgramLog();
  context.logPath = settings.general.logFile;
  context.inputs = std::move(inputs);
  inputs.clear();
  context.addItemsSettings = [&settings, owner, wizard] { return WizardAddItemsSettings(wizard, settings, owner); };
  context.keepAddItemsSettings = [&settings, wizard](const AddItemsSettings& add) {
    KeepWizardAddItemsSettings(wizard, settings, add);
  };
}

void LaunchEncryptionWizard(QWidget* owner, WizardLists& lists) {
  EncryptionWizardContext context;
  FillWizardContext(kEncryptionWizard, owner, lists, lists.inputs, context);
  Settings& settings = *context.settings;
  context.startFolder = lists.startFolder;
  context.writtenFiles = &lists.writtenFiles;
  context.loggedIn = [] { return IsLoggedIn(); };
  context.hexEntry = [&settings](QWidget* parent, int keyId, std::string_view currentKeyHex) {
    HexCodeOptions options;
    options.keyId = keyId;
    options.keyFile = &settings.general.keyFile;
    return RunHexCodeDialog(parent, currentKeyHex, options);
  };
  context.login = &WizardLogin;
  RunEncryptionWizard(owner, context);
}

}  // namespace tessaro::ui
