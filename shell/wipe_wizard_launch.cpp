#include "shell/wipe_wizard_launch.h"

#include "operations/ui/wipe_wizard.h"
#include "platform/job_state.h"

namespace tessaro::ui {

void LaunchWipeWizard(QWidget* owner, WizardLists& lists) {
  WipeWizardContext context;
  FillWizardContext(kWipeWizard, owner, lists, lists.wipeInputs, context);
  RunWipeWizard(owner, context);
}

}  // namespace tessaro::ui
