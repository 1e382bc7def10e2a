#pragma once
// The encryption wizard: step 1 selects the files (dialog 206), step 2 the output (207), step 3 the
// algorithm, the job's choices and the key (208), and the job page (210) runs the job. Each step is a
// modal dialog opened by the one before: "Next" opens the next step, "Back" returns to the previous one,
// "Cancel" and the end of the job close every step. The choices change the running "Encryption"
// settings only; the wizard writes nothing to the registry.

#include <functional>
#include <string>

#include "operations/ui/wizard_context.h"
#include "operations/ui/wizard_key.h"

class QWidget;

namespace tessaro::ui {

// What the wizard works with beyond the common part, filled in by the program.
struct EncryptionWizardContext : WizardContext {
  std::string startFolder;           // relative archive names are resolved against it
  FileList* writtenFiles = nullptr;  // every file the run's encryption jobs wrote (may be null)
  std::function<bool()> loggedIn;
  HexKeyEntry hexEntry;  // the hexadecimal key entry (Hex Code)
  // "Login": the login dialog and the settings read again; true when logged in now.
  std::function<bool(QWidget* parent)> login;
};

// Runs the wizard modally over `owner` until a step is cancelled or the job page closes.
int RunEncryptionWizard(QWidget* owner, EncryptionWizardContext& context);

}  // namespace tessaro::ui
