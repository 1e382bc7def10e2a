#pragma once
// The encryption wizard's last step, "Encryption Wizard (Step 4 of 4)" (dialog 210): the job page over
// RunEncryptionJob with the running "Encryption" settings.

#include <string>

#include "operations/ui/job_page.h"

namespace tessaro {
class FileList;
struct EncryptionSettings;
struct DecryptionSettings;
}  // namespace tessaro

namespace tessaro::ui {

// What the job needs beside the settings. The key and vector are hexadecimal text, wiped with the page.
struct EncryptionJobInput {
  EncryptionJobInput() = default;
  EncryptionJobInput(const EncryptionJobInput&) = delete;
  EncryptionJobInput& operator=(const EncryptionJobInput&) = delete;
  ~EncryptionJobInput();

  const FileList* files = nullptr;
  EncryptionSettings* settings = nullptr;          // the running "Encryption" settings
  const DecryptionSettings* decryption = nullptr;  // its "ListFile" and "Temporary Folder" (may be null)
  std::string keyHex;
  std::string ivHex;
  LogWorkFile* log = nullptr;  // the program log (may be null)
  std::string logPath;
  FileList* writtenFiles = nullptr;  // the run's list of written files (may be null)
};

// The page's description. `input` must outlive the page.
JobPageSpec EncryptionJobPageSpec(EncryptionJobInput& input);

// Runs the page modally; 1 when the job succeeded.
int RunEncryptionJobPage(QWidget* owner, EncryptionJobInput& input);

}  // namespace tessaro::ui
