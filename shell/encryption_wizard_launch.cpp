/*
 * Builds the Encryption wizard's context from the shared lists, lends it the written-files list
 * and hands over the pending input names.
 */
#include "shell/encryption_wizard_launch.h"

#include "operations/ui/encryption_wizard.h"
#include "platform/job_state.h"
#include "shell/wizard_context.h"

namespace tessaro::ui {

void LaunchEncryptionWizard(QWidget* owner, WizardLists& lists) {
  EncryptionWizardContext context;
  FillKeyWizardContext(context, kEncryptionWizard, owner, lists);
  context.startFolder = lists.startFolder;
  context.writtenFiles = &lists.writtenFiles;
  context.inputs = std::move(lists.inputs);
  // A moved-from vector has unspecified contents.
  lists.inputs.clear();
  RunEncryptionWizard(owner, context);
}

}  // namespace tessaro::ui
