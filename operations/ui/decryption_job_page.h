#pragma once
// The decryption wizard's last step, "Decryption Wizard (Step 4 of 4)" (dialog 214): the job page over
// RunDecryptionJob with the running "Decryption" settings and the wizard's job list.

#include <cstdint>
#include <string>

#include "operations/ui/job_page.h"

namespace tessaro {
struct DecryptionSettings;
}

namespace tessaro::ui {

struct DecryptionJobList;

// What the job needs beside the settings. The key is hexadecimal text, wiped with the input.
struct DecryptionJobInput {
  DecryptionJobInput() = default;
  DecryptionJobInput(const DecryptionJobInput&) = delete;
  DecryptionJobInput& operator=(const DecryptionJobInput&) = delete;
  ~DecryptionJobInput();

  const DecryptionJobList* jobList = nullptr;
  DecryptionSettings* settings = nullptr;  // the running "Decryption" settings
  std::string keyHex;
  LogWorkFile* log = nullptr;  // the program log (may be null)
  std::string logPath;
};

// The page's description. `input` must outlive the page.
JobPageSpec DecryptionJobPageSpec(DecryptionJobInput& input);

// Runs the page modally; 1 when the job succeeded.
int RunDecryptionJobPage(QWidget* owner, DecryptionJobInput& input);


}  // namespace tessaro::ui
