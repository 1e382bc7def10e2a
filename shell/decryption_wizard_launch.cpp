/*
 * Builds a context on the stack from the shared wizard lists and runs the Decryption wizard with
 * it for one launch.
 */
#include "shell/decryption_wizard_launch.h"

#include "operations/ui/decryption_wizard.h"
#include "platform/job_state.h"
#include "shell/wizard_context.h"

namespace tessaro::ui {

void LaunchDecryptionWizard(QWidget* owner, WizardLists& lists) {
  DecryptionWizardContext context;
  FillKeyWizardContext(context, kDecryptionWizard, owner, lists);
  RunDecryptionWizard(owner, context);
}

}  // namespace tessaro::ui
