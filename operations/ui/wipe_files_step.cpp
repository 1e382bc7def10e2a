// Step 1 of the wipe wizard: the shared files step with the wipe wizard's table.

#include "operations/ui/wipe_wizard.h"
#include "operations/ui/wipe_wizard_steps.h"
#include "platform/job_state.h"
#include "selection/ui/add_items_dialog.h"
#include "settings/settings_record.h"

namespace tessaro::ui {
namespace {

FilesStepSpec WipeFilesSpec(WipeWizardContext& context) {
  FilesStepSpec spec =
      FilesStepSpecOf({215, 40, QStringLiteral("Wipe Wizard (Step 1 of 3) - File Selection"), true, false}, kWipeWizard,
                      context, context.settings->wipe);
  spec.openNext = [&context](QWidget* step) {
    WipeReviewStep next(step, context);
    return next.exec();
  };
  return spec;
}

}  // namespace

WipeFilesStep::WipeFilesStep(QWidget* owner, WipeWizardContext& context) : FilesStep(owner, WipeFilesSpec(context)) {}

}  // namespace tessaro::ui
