#pragma once
// The encryption wizard: step 1 selects the files (dialog 206), step 2 the output (207), step 3 the
// algorithm, the job's choices and the key (208), and the job page (210) runs the job. Each step is a
// modal dialog opened by the one before: "Next" opens the next step, "Back" returns to the previous one,
// "Cancel" and the end of the job close every step. The choices change the running "Encryption"
// settings only; the wizard writes nothing to the registry.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "operations/ui/wizard_key.h"

class QWidget;

namespace tessaro {
class FileList;
struct LogWorkFile;
struct Settings;
}  // namespace tessaro

namespace tessaro::ui {

struct AddItemsSettings;

// What the wizard works with, filled in by the program.
struct EncryptionWizardContext {
  FileList* files = nullptr;     // WizardFileList: kept until the next wizard opens
  Settings* settings = nullptr;  // the running settings ("Encryption", the decryption list, default keys)
  LogWorkFile* log = nullptr;    // the program log (may be null)
  std::string logPath;
  std::string startFolder;           // relative archive names are resolved against it
  FileList* writtenFiles = nullptr;  // every file the run's encryption jobs wrote (may be null)
  std::vector<std::string> inputs;   // absolute paths step 1 adds, as if dropped, once it shows
  std::function<bool()> loggedIn;
  // Add Items' settings for this wizard, and what to keep of them when it closes.
  std::function<AddItemsSettings()> addItemsSettings;
  std::function<void(const AddItemsSettings&)> keepAddItemsSettings;
  HexKeyEntry hexEntry;  // the hexadecimal key entry (Hex Code)
  // "Login": the login dialog and the settings read again; true when logged in now.
  std::function<bool(QWidget* parent)> login;
};

// Runs the wizard modally over `owner` until a step is cancelled or the job page closes.
int RunEncryptionWizard(QWidget* owner, EncryptionWizardContext& context);

}  // namespace tessaro::ui
