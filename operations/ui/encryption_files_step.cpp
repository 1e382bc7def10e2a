// Step 1 of the encryption wizard: the shared files step with the encryption wizard's table.

#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "platform/job_state.h"
#include "selection/ui/add_items_dialog.h"
#include "settings/settings_record.h"

namespace tessaro::ui {
namespace {

FilesStepSpec EncryptionFilesSpec(EncryptionWizardContext& context) {
  FilesStepSpec spec =
      FilesStepSpecOf({206, 20, QStringLiteral("Encryption Wizard (Step 1 of 4) - File Selection"), true, false},
                      kEncryptionWizard, context, context.settings->encryption);
  spec.openNext = [&context](QWidget* step) {
    EncryptionOutputStep next(step, context);
    return next.exec();
  };
  return spec;
}

}  // namespace

EncryptionFilesStep::EncryptionFilesStep(QWidget* owner, EncryptionWizardContext& context)
    : FilesStep(owner, EncryptionFilesSpec(context)) {}

}  // namespace tessaro::ui
