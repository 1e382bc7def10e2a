#pragma once
// The main window's "Wipe Wizard" command: the wizard over the program's running settings, its log and
// the selection that lives as long as the program.

#include "shell/encryption_wizard_launch.h"

class QWidget;

namespace tessaro::ui {

void LaunchWipeWizard(QWidget* owner, WizardLists& lists);

}  // namespace tessaro::ui
