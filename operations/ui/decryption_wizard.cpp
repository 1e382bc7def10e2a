/*
 * Starts the decryption wizard with fresh state and an empty job list, then returns the result of
 * its first step.
 */
#include "operations/ui/decryption_wizard.h"

#include "operations/ui/decryption_wizard_steps.h"
#include "platform/job_state.h"

namespace tessaro::ui {

int RunDecryptionWizard(QWidget* owner, DecryptionWizardContext& context) {
  ResetWizardState(kDecryptionWizard, *context.files);
  context.jobList = DecryptionJobList();
  DecryptionFilesStep step(owner, context);
  return step.exec();
}

}  // namespace tessaro::ui
