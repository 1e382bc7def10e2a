#pragma once
// Secure wipe of one file: overwrite passes, an optional pass of zeros, truncation, zeroed times,
// deletion and removal of the folders that became empty.
//
// An overwrite pass replaces the file's content by its single-DES ECB encryption under a key taken from
// the first 8 bytes of the path (zero bytes after a shorter path), so each pass turns the previous
// content into unrelated-looking data. On a local disk file system the file is extended to a whole
// number of file-system blocks, mapped shared and encrypted in place, and every pass is written through
// to the device before the next one starts; elsewhere (network and in-memory file systems), or when
// mapping fails, the same passes run through a 32 KiB buffer.
//
// Overwriting in place does not reach earlier copies of the data on copy-on-write, log-structured and
// network file systems, nor blocks shared with another file or a snapshot: the file is still wiped, and
// the job's WipeRun says so (see wipe_run.h).

#include <cstdint>
#include <functional>
#include <string>

namespace tessaro {

class UiSink;
class WipeRun;

// Bits of the attribute mask: files of these kinds are left alone.
inline constexpr uint32_t kWipeSkipReadOnly = 1;
inline constexpr uint32_t kWipeSkipHidden = 2;
inline constexpr uint32_t kWipeSkipSystem = 4;

// Called after each pass has reached the file, with the pass number from 1 and whether it was the zero
// pass. Lets a caller look at the file between passes.
using WipePassObserver = std::function<void(int pass, bool zeroPass)>;

// Wipes `path` with `passes` passes in all (the last one writes zeros when `zeros` is set; fewer than 1
// counts as 1). A symbolic link at `path` is never followed: the link alone is removed (2601 as a
// progress line) and its target stays. A file with other names (hard links) is wiped, and a line
// (2603) says that those names lost their content too. A pipe, socket, device or folder is left alone
// with a problem line (2604), LastErrorCode 2604.
// Always returns 1: LastErrorCode is afterwards 0 when the file was wiped or skipped,
// 2581 when AbortRequested stopped it between passes (the file stays, partly overwritten), else the
// number of the message that was logged and shown. A skipped file is reported as a progress line.
// While the wipe wizard is active the pass number goes to control 2202 and the file's size is added to
// ProcessedByteCount (unless aborted).
// `run` is the job's: before the passes it checks whether they reach the old data (lines 2606-2609),
// it counts the file as wiped or failed, and with its verify switch the file is read back after the
// last pass (after the observer saw it) and before truncation; a difference is a failure (2610, or 2007
// when the file cannot be read) that leaves the file in place. Null: a run of this file alone.
int WipeFile(UiSink* owner, const std::string& path, int passes, bool zeros, uint32_t attributeMask, bool keepFolders,
             const WipePassObserver* observer = nullptr, WipeRun* run = nullptr);

}  // namespace tessaro
