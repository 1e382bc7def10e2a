// Step 1 of the wipe wizard: the shared selection step with the wipe wizard's settings.

#include "operations/ui/wipe_wizard.h"
#include "operations/ui/wipe_wizard_steps.h"
#include "platform/job_state.h"
#include "settings/settings_record.h"

namespace tessaro::ui {

WipeFilesStep::WipeFilesStep(QWidget* owner, WipeWizardContext& context)
    : FileSelectionStep(owner, SelectionSetupOf({215, 40, QStringLiteral("Wipe Wizard (Step 1 of 3) - File Selection"),
                                                 true, false},
                                                kWipeWizard, context, context.settings->wipe)),
      context_(context) {
  BuildLayout();
}

int WipeFilesStep::OpenNext() {
  return RunLaterSteps([this] {
    WipeReviewStep step(this, context_);
    return step.exec();
  });
}

}  // namespace tessaro::ui
