#pragma once
// What every wizard's context takes from the program: the selection, the running settings, the log and
// Add Items' settings of the wizard; the wizards with a key step also take the login state and dialog
// and Hex Code.

#include "log/program_log.h"
#include "operations/ui/wizard_add_items.h"
#include "operations/ui/wizard_context.h"
#include "operations/ui/wizard_key.h"
#include "settings/settings_model.h"
#include "shell/encryption_wizard_launch.h"

namespace tessaro::ui {

// Hex Code over the run's key file.
HexKeyEntry ProgramHexKeyEntry(Settings& settings);

// The common part of the context of `wizard`.
void FillWizardContext(WizardContext& context, int wizard, QWidget* owner, WizardLists& lists);

// The common part, and what a key step needs.
template <class Context>
void FillKeyWizardContext(Context& context, int wizard, QWidget* owner, WizardLists& lists) {
  FillWizardContext(context, wizard, owner, lists);
  context.loggedIn = [] { return IsLoggedIn(); };
  context.hexEntry = ProgramHexKeyEntry(*context.settings);
  context.login = &WizardLogin;
}

}  // namespace tessaro::ui
