/*
 * Resets the wizard's state before building step 1, then runs that step, which opens the later
 * ones.
 */
#include "operations/ui/wipe_wizard.h"

#include "operations/ui/wipe_wizard_steps.h"
#include "platform/job_state.h"

namespace tessaro::ui {

int RunWipeWizard(QWidget* owner, WipeWizardContext& context) {
  ResetWizardState(kWipeWizard, *context.files);
  WipeFilesStep step(owner, context);
  return step.exec();
}

}  // namespace tessaro::ui
