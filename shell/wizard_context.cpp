/*
 * Connects a wizard's context to the program's running settings, log and selection. The context
 * receives pointers and callbacks that refer to these objects, so the settings, lists and owner
 * must outlive it.
 */
#include "shell/wizard_context.h"

#include "keys/ui/hex_code_dialog.h"
#include "settings/settings_record.h"

namespace tessaro::ui {

HexKeyEntry ProgramHexKeyEntry(Settings& settings) {
  return [&settings](QWidget* parent, int keyId, std::string_view currentKeyHex) {
    HexCodeOptions options;
    options.keyId = keyId;
    // The dialog gets the address of the setting, not a copy of the key file.
    options.keyFile = &settings.general.keyFile;
    return RunHexCodeDialog(parent, currentKeyHex, options);
  };
}

void FillWizardContext(WizardContext& context, int wizard, QWidget* owner, WizardLists& lists) {
  Settings& settings = RunningSettings();
  context.files = &lists.selection;
  context.settings = &settings;
  context.log = ProgramLog();
  context.logPath = RunLogPath();
  // The wizard number is captured by value, so both callbacks keep addressing the same wizard's
  // settings.
  context.addItemsSettings = [&settings, owner, wizard] { return WizardAddItemsSettings(wizard, settings, owner); };
  context.keepAddItemsSettings = [&settings, wizard](const AddItemsSettings& add) {
    KeepWizardAddItemsSettings(wizard, settings, add);
  };
}

}  // namespace tessaro::ui
