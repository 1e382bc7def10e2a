#pragma once
// The wipe wizard: step 1 selects the files (dialog 215), step 2 reviews the wipe settings (216), and
// the job page (217) wipes the files. Each step is a modal dialog opened by the one before: "Next" and
// "Final" open the next step, "Back" returns to the previous one, "Cancel" and the end of the job close
// every step. The choices change the running "Wipe" settings only; the wizard writes nothing to the
// registry.

#include "operations/ui/wizard_context.h"

class QWidget;

namespace tessaro::ui {

// The wipe wizard needs the common part only.
struct WipeWizardContext : WizardContext {};

// Runs the wizard modally over `owner` until a step is cancelled or the job page closes.
int RunWipeWizard(QWidget* owner, WipeWizardContext& context);

}  // namespace tessaro::ui
