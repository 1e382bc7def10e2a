#pragma once
// The extractor's three steps and what they share: the choices of step 1, the listed entries, the
// key of step 2. Held for the run only: the extractor reads and writes no settings.

#include <windows.h>

#include <string>
#include <vector>

#include "extractor/own_archive.h"

namespace tessaro {

struct ExtractorState {
  ExtractorState() = default;
  ExtractorState(const ExtractorState&) = delete;
  ExtractorState& operator=(const ExtractorState&) = delete;
  ~ExtractorState();

  std::string ownPath;        // the running program: its only input
  OwnArchive own;             // what the listing found
  std::vector<std::string> kept;  // the entries still in step 1's list, as stored
  uint64_t keptBytes = 0;         // their original sizes added up
  std::string outputFolder;
  uint32_t restoreMode = 0;   // "Create Folder" 0 to 2
  uint32_t overwrite = 0;     // "Mode OverWrite" 0 to 4
  uint32_t fileTime = 0;      // "Restore FileTime" 0 or 1
  std::string keyHex;         // wiped with the state
};

// Step 2, modal: 1 for "<< &Back" and Escape (and after a job that did not succeed, once the user
// leaves the step), 0 for "E&xit" or a job that succeeded.
INT_PTR RunKeyStep(HWND owner, ExtractorState& state);

// Step 3, modal: 1 after the job succeeded, 0 otherwise.
INT_PTR RunJobStep(HWND owner, ExtractorState& state);

// The right-click menu `menuId` at the screen position of a WM_CONTEXTMENU; its commands go to
// `dialog` as WM_COMMAND.
void ShowStepMenu(HWND dialog, int menuId, LPARAM position);

// The extractor's About box.
void ShowAbout(HWND owner);

}  // namespace tessaro
