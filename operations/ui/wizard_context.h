#pragma once
// What every wizard works with, filled in by the program; a wizard's own context adds its hooks.

#include <functional>
#include <string>
#include <vector>

namespace tessaro {
class FileList;
struct LogWorkFile;
struct Settings;
}  // namespace tessaro

namespace tessaro::ui {

struct AddItemsSettings;

struct WizardContext {
  FileList* files = nullptr;     // WizardFileList: kept until the next wizard opens
  Settings* settings = nullptr;  // the running settings
  LogWorkFile* log = nullptr;    // the program log (may be null)
  std::string logPath;
  std::vector<std::string> inputs;  // absolute paths step 1 adds, as if dropped, once it shows
  // Add Items' settings for this wizard, and what to keep of them when it closes.
  std::function<AddItemsSettings()> addItemsSettings;
  std::function<void(const AddItemsSettings&)> keepAddItemsSettings;
};

}  // namespace tessaro::ui
