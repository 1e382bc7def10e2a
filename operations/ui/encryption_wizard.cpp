#include "operations/ui/encryption_wizard.h"

#include "operations/ui/encryption_wizard_steps.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "selection/file_list.h"

namespace tessaro::ui {

int RunEncryptionWizard(QWidget* owner, EncryptionWizardContext& context) {
  // A new wizard starts with an empty selection.
  ActiveWizard = kEncryptionWizard;
  context.files->Clear();
  SelectedFileCount = 0;
  SelectedByteCount = 0;
  AbortRequested = false;
  EncryptionFilesStep step(owner, context);
  return step.exec();
}

}  // namespace tessaro::ui
