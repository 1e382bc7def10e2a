// tessaro-cli wipe: overwrite, truncate and delete files.

#include <cstdio>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal_sink.h"
#include "cli/wipe_options.h"
#include "operations/wipe.h"
#include "operations/wipe_run.h"
#include "platform/errors.h"

namespace tessaro::cli {
namespace {

constexpr std::string_view kHelp =
    "Usage: tessaro-cli wipe [OPTION]... FILE...\n"
    "Overwrite each FILE several times, truncate it, zero its times, delete it, and remove the folders\n"
    "it leaves empty.\n"
    "\n"
    "  --passes N        passes in all, the zero pass included (1 to 10; default 5)\n"
    "  --zeros           the last pass writes zeros (default)\n"
    "  --no-zeros        every pass encrypts the previous content\n"
    "  --keep-folders    never remove folders\n"
    "  --verify          read each file back after the last pass and compare it with what the pass\n"
    "                    wrote; a file that differs is not deleted and counts as failed\n"
    "  --skip KINDS      leave files of these kinds alone: a comma-separated list of\n"
    "                    read-only, hidden, system\n"
    "  -q, --quiet       no progress lines\n"
    "  -h, --help        show this help and exit\n"
    "\n"
    "Overwriting in place cannot reach earlier copies of the data on copy-on-write (btrfs, ZFS,\n"
    "bcachefs), log-structured (F2FS, NILFS2) and network file systems, nor blocks a file shares with\n"
    "another file or a snapshot (a reflink copy). Such files are still wiped and deleted; a warning\n"
    "names each such file system once and each such file, also with -q: encrypt files before they\n"
    "reach such a disk. The last line counts the files wiped, those whose earlier copies may remain,\n"
    "and the failures.\n"
    "\n"
    "Exit status: 0 when every file was wiped or skipped, 1 when one failed, 2 for a usage error.\n";

}  // namespace

int RunWipeCommand(std::span<const std::string> args) {
  std::string error;
  const auto parsed = ParseArguments(args, kWipeOptionSpecs, &error);
  if (!parsed) return UsageError(error);
  if (parsed->Has("help")) return PrintHelp(kHelp);
  // Starts from the defaults, which ReadWipeOptions then adjusts from the parsed options, so an
  // option not given keeps its default.
  WipeSettings settings = kWipeCommandDefaults;
  // Runs before any file is touched: a bad option ends the command with nothing wiped.
  if (!ReadWipeOptions(*parsed, &settings, &error)) return UsageError(error);
  if (parsed->operands.empty()) return UsageError("missing file operand");

  Terminal terminal;
  TerminalSink sink(stderr, &terminal, parsed->Has("quiet"));
  // Declared after the sink it is given, and so destroyed before it.
  InterruptAborts interrupts(&sink);
  WipeRunOptions runOptions;
  runOptions.verify = settings.verify;
  // One run object is handed to WipeFile for all operands, so that the summary at the end covers
  // the whole command and not just the last file.
  WipeRun run(std::move(runOptions));
  bool failed = false;
  for (const std::string& path : parsed->operands) {
    // Tested before each file: after an abort the remaining operands are left untouched.
    if (AbortRequested) break;
    WipeFile(&sink, path, settings.passes, settings.zeros, settings.attributeMask, settings.keepFolders, nullptr, &run);
    // The code is read right after each file and kept in `failed`, so a later success cannot hide
    // an earlier failure. With three files of which the second fails, the third is still wiped and
    // the status is 1.
    if (LastErrorCode != 0) failed = true;
  }
  // An aborted run gets no summary line, as its counts would not cover all the files named.
  if (!AbortRequested) run.AddLine(&sink, run.SummaryLine());
  // An abort gives status 1 even when no single file had failed by then.
  return failed || AbortRequested ? kExitFailure : kExitSuccess;
}

}  // namespace tessaro::cli
