/*
 * Starts the wipe wizard on the shared wizard context and hands over the waiting wipe inputs.
 */
#include "shell/wipe_wizard_launch.h"

#include "operations/ui/wipe_wizard.h"
#include "platform/job_state.h"
#include "shell/wizard_context.h"

namespace tessaro::ui {

void LaunchWipeWizard(QWidget* owner, WizardLists& lists) {
  WipeWizardContext context;
  FillWizardContext(context, kWipeWizard, owner, lists);
  context.inputs = std::move(lists.wipeInputs);
  // Moving may leave content behind; clearing makes sure no later launch gets these inputs again.
  lists.wipeInputs.clear();
  RunWipeWizard(owner, context);
}

}  // namespace tessaro::ui
