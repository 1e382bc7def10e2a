#pragma once
// The decryption job's worker, shared by the job page and tessaro-cli: each selected archive decoded
// in turn, and wiped after it when asked to and nothing of it could be lost.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/output_group.h"
#include "operations/wipe_run.h"

namespace tessaro {

struct ArchiveJob;

struct DecryptionJobOptions {
  bool wipeOnSuccess = false;  // "Wipe On Success"
  int passes = 3;              // "Wipe Passes"
  bool zeros = true;           // "Write Zeros at last Pass"
  uint32_t attributeMask = 0;  // "Attributes Wipe"
  bool keepFolders = false;    // "Wipe Subfolder"
  WipeRunOptions wipeRun;      // verify, file-system check, the job's log
  // Whether the inputs after one whose decode failed are still decoded (the command line, which
  // restores what it can and exits 1) rather than ending the job there (the job page).
  bool nextInputAfterFailure = false;
  // Counts the inputs that were not decoded completely: a failed decode, a file of no known kind, an
  // entry left out with a reported problem. May be null.
  size_t* incompleteInputs = nullptr;
};

// Decodes the groups of `plan` in order with decode(job, group) (each group: an input archive and its
// selected entries with their skip counts, as ListArcFiles/ComputeSkipCounts give them). Every input is
// known to the job (`job.files`) before the first decode, so no entry is written over one.
// With wipeOnSuccess an input is wiped right after it was decoded ("Wiping %s" first; a failed wipe is
// reported by WipeFile and the job goes on; all wipes share one WipeRun), unless losing it could lose
// data: it is kept when an entry of it was left out with a reported problem, or met a file this job
// restored from another entry (a line says why), and a file of no known kind is never wiped.
// 1 when every input was decoded (LastErrorCode 0); 0 with LastErrorCode when a decode failed (the job
// ends there: later inputs are neither decoded nor wiped, unless nextInputAfterFailure) or 2581 on abort.
int RunDecryptionJob(ArchiveJob& job, const std::vector<OutputGroup>& plan, const DecryptionJobOptions& options);

}  // namespace tessaro
