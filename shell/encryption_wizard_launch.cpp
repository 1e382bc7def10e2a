#include "shell/encryption_wizard_launch.h"

#include "keys/ui/hex_code_dialog.h"
#include "log/program_log.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/wizard_add_items.h"
#include "platform/job_state.h"
#include "settings/settings_model.h"

namespace tessaro::ui {

void LaunchEncryptionWizard(QWidget* owner, WizardLists& lists) {
  Settings& settings = RunningSettings();
  EncryptionWizardContext context;
  context.files = &lists.selection;
  context.settings = &settings;
  context.log = ProgramLog();
  context.logPath = settings.general.logFile;
  context.startFolder = lists.startFolder;
  context.writtenFiles = &lists.writtenFiles;
  context.inputs = std::move(lists.inputs);
  lists.inputs.clear();
  context.loggedIn = [] { return IsLoggedIn(); };
  context.addItemsSettings = [&settings, owner] { return WizardAddItemsSettings(kEncryptionWizard, settings, owner); };
  context.keepAddItemsSettings = [&settings](const AddItemsSettings& add) {
    KeepWizardAddItemsSettings(kEncryptionWizard, settings, add);
  };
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
