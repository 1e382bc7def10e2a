/*
 * Starts the wizard by resetting its state for the context's files and running the first step
 * modally.
 */
#include "operations/ui/encryption_wizard.h"

#include "operations/ui/encryption_wizard_steps.h"
#include "platform/job_state.h"

namespace tessaro::ui {

int RunEncryptionWizard(QWidget* owner, EncryptionWizardContext& context) {
  ResetWizardState(kEncryptionWizard, *context.files);
  EncryptionFilesStep step(owner, context);
  return step.exec();
}

}  // namespace tessaro::ui
