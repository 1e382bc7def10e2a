#pragma once
// The parameters a job hands to the archive engine: the encryption job fills them for the writer,
// the decryption job for the reader. The engine reads them, keeps answers that hold for the rest of
// the run, and records the job's own files in `files`.

#include <cstdint>
#include <string>

#include "archive/job_files.h"
#include "platform/secure_wipe.h"

namespace tessaro {

class UiSink;
struct LogWorkFile;

struct ArchiveJob {
  ArchiveJob() = default;
  ArchiveJob(const ArchiveJob&) = default;
  ArchiveJob& operator=(const ArchiveJob&) = default;
  // The key text is wiped with the record.
  ~ArchiveJob() { SecureWipe(key.data(), key.size()); }

  // Both directions.
  UiSink* window = nullptr;        // owner of message boxes; its controls get the file and count lines
  UiSink* progressList = nullptr;  // the job page's list box: one line per stage, appended and selected
  LogWorkFile* log = nullptr;      // the job's log file
  uint32_t loggingLevel = 0;       // "Logging Level": 0 Nothing, 1 Summary, 2 All
  uint32_t threadNumber = 0;       // shown in the abort message
  std::string key;                 // hexadecimal text, 2 x key length digits
  std::string temporaryFolder;     // "Temporary Folder" of the job's section
  JobFiles files;                  // what the run read and wrote so far; one record for all its outputs

  // Writer.
  uint8_t encryptionType = 0;    // "Encryption Type" 0 to 3
  uint8_t encryptionMode = 0;    // "Encryption Mode": 0 ECB, 1 CBC
  uint8_t encryptionOrder = 0;   // "Encryption Order": 0 EDE, 1 EEE
  uint8_t compressionType = 0;   // "Compression Type": 0 none, 1 ZIP
  std::string iv;                // 16 hexadecimal digits
  uint32_t overwritePolicy = 0;  // "Mode Overwrite": 0 Ask, 1 Add, 2 Overwrite
  uint32_t replacePolicy = 0;    // "Mode Replace": 0 Ask, 1 Never, 2 Always, 3 Newer, 4 Older
  bool selfExtracting = false;   // "Convert to SFX"

  // Reader. The IV, cipher and compression of each entry come from its own header.
  std::string outputFolder;         // "Output Folder"
  uint32_t existingFilePolicy = 0;  // "Mode OverWrite": 0 Ask, 1 Never, 2 Always, 3 Newer, 4 Older
  uint32_t restoreFileTime = 0;     // "Restore FileTime": 0 keep the entry's times, 1 today's
  uint32_t createFolder = 0;        // "Create Folder": 0 Minimal, 1 Maximal, 2 None (Files Only), 3 Complete
  // Whether the caller wipes an archive once decode restored it: the new files are then flushed to
  // the device before decode returns (files that replace others always are, before their rename).
  bool wipesArchives = true;
};

}  // namespace tessaro
