#pragma once
// The encryption job's worker, shared by the job page and tessaro-cli: the inputs grouped into output
// files, each group written by encode(), every written output recorded, and the stored inputs wiped
// when asked to.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/output_group.h"
#include "operations/wipe_run.h"

namespace tessaro {

struct ArchiveJob;
class UiSink;

struct EncryptionJobOptions {
  bool wipeOnSuccess = false;  // "Wipe On Success"
  int passes = 3;              // "Wipe Passes"
  bool zeros = true;           // "Write Zeros at last Pass"
  uint32_t attributeMask = 0;  // "Attributes Wipe": kWipeSkip... bits
  bool keepFolders = false;    // "Wipe Subfolder"
  // Reading back and the file-system check of the wipe (wipe_run.h); its log is the job's.
  WipeRunOptions wipeRun;
  // "Output Mode" 1: the wipe after the archive starts the progress anew (bytes done 0, every input
  // left again, no output file shown, " Wipe Zeros: %s " in control 2203).
  bool singleArchive = false;
  // Called with each output once it is written (the decryption list, the list of written files); false
  // ends the job with LastErrorCode as the recorder set it.
  std::function<bool(const std::string& output)> recordOutput;
};

// One group per input named input + "." + `extension` ("Output Mode" 0), in the inputs' order.
std::vector<OutputGroup> PlanOutputPerFile(const std::vector<std::string>& inputs, const std::string& extension);

// One group `archive` holding every input ("Output Mode" 1).
std::vector<OutputGroup> PlanSingleArchive(const std::vector<std::string>& inputs, const std::string& archive);

// Encryption needs a key: with a cipher (`encryptionType` != 0) and no key at all (`keyHex` empty:
// nothing was typed and no key chosen) message 2612 is reported to `owner` with the caption
// "CheckEncryptionKey()", LastErrorCode is 2612 and the result false. A key given as zero bytes
// (hexadecimal zeros, or a typed key padded to the cipher's length) is a key. True otherwise.
bool CheckEncryptionKey(UiSink* owner, uint8_t encryptionType, std::string_view keyHex);

// Refuses a job without a key first (CheckEncryptionKey, reported to job.window), before any output is
// touched. Then writes the groups of `plan` in order with encode(job, group). After each group: its output is recorded,
// and with wipeOnSuccess the inputs it stored are wiped ("Wiping %s" in the progress list first; a failed
// wipe is reported by WipeFile and the job goes on). All wipes of the job share one WipeRun, so a file
// system that keeps earlier copies is named once per job. 1 when every group was written (LastErrorCode 0);
// 0 with LastErrorCode at the first failure, or 2581 when AbortRequested stopped it.
int RunEncryptionJob(ArchiveJob& job, std::vector<OutputGroup>& plan, const EncryptionJobOptions& options);

}  // namespace tessaro
