#pragma once
// The decryption wizard: step 1 selects the encrypted files (dialog 211), step 2 lists their entries,
// lets the user remove some and chooses where and how they are restored (212), step 3 takes the key and
// the job's choices (213), and the job page (214) runs the job. Each step is a modal dialog opened by
// the one before, as in the encryption wizard. A job that fails (a wrong key, say) returns to step 3,
// so that another key can be tried without choosing everything again; a job that succeeds closes the
// wizard. The choices change the running "Decryption" settings only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/output_group.h"
#include "operations/ui/wizard_context.h"
#include "operations/ui/wizard_key.h"

class QWidget;

namespace tessaro {
class FileList;
struct LogWorkFile;
struct Settings;
}  // namespace tessaro

namespace tessaro::ui {

struct AddItemsSettings;

// The job list the steps build: the files step 1 chose, then their entries as step 2 listed and thinned
// them. It lives until the next wizard opens.
struct DecryptionJobList {
  // The chosen files, each inserted at the front: the reverse of their order in the list view.
  std::vector<std::string> archives;
  // Per archive listed, its entries still to be decrypted with their skip counts.
  std::vector<OutputGroup> groups;
  // The cipher and compression of the entry listed last: what step 3 shows and asks the key for.
  uint32_t type = 0, mode = 0, order = 0, compression = 0;
};

// What the wizard works with beyond the common part, filled in by the program.
struct DecryptionWizardContext : WizardContext {
  std::function<bool()> loggedIn;
  HexKeyEntry hexEntry;  // the hexadecimal key entry (Hex Code)
  // "Login": the login dialog and the settings read again; true when logged in now.
  std::function<bool(QWidget* parent)> login;
  DecryptionJobList jobList;
};

// Runs the wizard modally over `owner` until a step is cancelled or a job succeeds.
int RunDecryptionWizard(QWidget* owner, DecryptionWizardContext& context);

}  // namespace tessaro::ui
