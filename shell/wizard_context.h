#pragma once
// What every wizard's context takes from the program: the selection, the running settings, the log,
// the login state and dialog, Add Items' settings of the wizard, and Hex Code for the key steps.

#include "log/program_log.h"
#include "operations/ui/wizard_add_items.h"
#include "operations/ui/wizard_key.h"
#include "settings/settings_model.h"
#include "shell/encryption_wizard_launch.h"

namespace tessaro::ui {

// Hex Code over the run's key file.
HexKeyEntry ProgramHexKeyEntry(Settings& settings);

template <class Context>
void FillWizardContext(Context& context, int wizard, QWidget* owner, WizardLists& lists) {
  Settings& settings = RunningSettings();
  context.files = &lists.selection;
  context.settings = &settings;
  context.log = ProgramLog();
  context.logPath = settings.general.logFile;
  context.loggedIn = [] { return IsLoggedIn(); };
  context.addItemsSettings = [&settings, owner, wizard] { return WizardAddItemsSettings(wizard, settings, owner); };
  context.keepAddItemsSettings = [&settings, wizard](const AddItemsSettings& add) {
    KeepWizardAddItemsSettings(wizard, settings, add);
  };
  context.hexEntry = ProgramHexKeyEntry(settings);
  context.login = &WizardLogin;
}

}  // namespace tessaro::ui
