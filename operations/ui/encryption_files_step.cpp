// Step 1 of the encryption wizard: the selection, with Add Items, list files and drops.

#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "platform/job_state.h"
#include "settings/settings_record.h"

namespace tessaro::ui {
namespace {

FileSelectionSetup EncryptionSelection(EncryptionWizardContext& context) {
  return SelectionSetupOf({206, 20, QStringLiteral("Encryption Wizard (Step 1 of 4) - File Selection"), true, false},
                       kEncryptionWizard, context, context.settings->encryption);
}

}  // namespace

EncryptionFilesStep::EncryptionFilesStep(QWidget* owner, EncryptionWizardContext& context)
    : FileSelectionStep(owner, EncryptionSelection(context)), context_(context) {
  BuildLayout();
}

int EncryptionFilesStep::OpenNext() {
  return RunLaterSteps([this] {
    EncryptionOutputStep step(this, context_);
    return step.exec();
  });
}

}  // namespace tessaro::ui
