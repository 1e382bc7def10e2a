#pragma once
// The main window's "Decryption Wizard" command, also sent at start-up when "-d" named archives: the
// wizard over the program's running settings, its log and the selection that lives as long as the
// program.

class QWidget;

namespace tessaro::ui {

struct WizardLists;

void LaunchDecryptionWizard(QWidget* owner, WizardLists& lists);

}  // namespace tessaro::ui
