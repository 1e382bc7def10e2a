#include "shell/encryption_wizard_launch.h"

#include "keys/ui/hex_code_dialog.h"
#include "log/program_log.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/job_owner.h"
#include "platform/job_state.h"
#include "selection/ui/add_items_dialog.h"
#include "settings/settings_model.h"
#include "settings/settings_table.h"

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
  context.addItemsSettings = [&settings, owner] {
    const EncryptionSettings& e = settings.encryption;
    AddItemsSettings add;
    add.wizard = kEncryptionWizard;
    add.sorted = e.sortListView != 0;
    add.applyFilter = e.applyFilter != 0;
    add.recurse = e.recurseFolder != 0;
    add.addFolder = e.addFolder;
    add.confirmCancel = e.confirmCancel != 0;
    add.saveLastAddFolder = e.saveLastAddFolder != 0;
    add.loggedIn = IsLoggedIn();
    add.writeAddFolder = [owner](const std::string& folder) {
      JobOwner sink(owner);
      return AppSettings().StoreSettingText(&sink, kEncryptionSection, "Add Folder", folder) != 0;
    };
    add.login = [](QWidget* parent) {
      JobOwner sink(parent);
      return AppSettings().Login(&sink) != 0;
    };
    return add;
  };
  context.keepAddItemsSettings = [&settings](const AddItemsSettings& add) {
    EncryptionSettings& e = settings.encryption;
    e.applyFilter = add.applyFilter;
    e.recurseFolder = add.recurse;
    e.addFolder = add.addFolder;
    e.confirmCancel = add.confirmCancel;
  };
  context.hexEntry = [&settings](QWidget* parent, int keyId, std::string_view currentKeyHex) {
    HexCodeOptions options;
    options.keyId = keyId;
    options.keyFile = &settings.general.keyFile;
    return RunHexCodeDialog(parent, currentKeyHex, options);
  };
  context.login = [](QWidget* parent) {
    JobOwner sink(parent);
    return AppSettings().Login(&sink) != 0;
  };
  RunEncryptionWizard(owner, context);
}

}  // namespace tessaro::ui
