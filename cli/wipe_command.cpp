// tessaro-cli wipe: overwrite, truncate and delete files.

#include <cstdio>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/terminal_sink.h"
#include "cli/wipe_options.h"
#include "operations/wipe.h"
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
    "  --skip KINDS      leave files of these kinds alone: a comma-separated list of\n"
    "                    read-only, hidden, system\n"
    "  -q, --quiet       no progress lines\n"
    "  -h, --help        show this help and exit\n"
    "\n"
    "Exit status: 0 when every file was wiped or skipped, 1 when one failed, 2 for a usage error.\n";

}  // namespace

int RunWipeCommand(std::span<const std::string> args) {
  std::string error;
  const auto parsed = ParseArguments(args, kWipeOptionSpecs, &error);
  if (!parsed) return UsageError(error);
  if (parsed->Has("help")) return PrintHelp(kHelp);
  WipeSettings settings = kWipeCommandDefaults;
  if (!ReadWipeOptions(*parsed, &settings, &error)) return UsageError(error);
  if (parsed->operands.empty()) return UsageError("missing file operand");

  Terminal terminal;
  TerminalSink sink(stderr, &terminal, parsed->Has("quiet"));
  InterruptAborts interrupts(&sink);
  bool failed = false;
  for (const std::string& path : parsed->operands) {
    if (AbortRequested) break;
    WipeFile(&sink, path, settings.passes, settings.zeros, settings.attributeMask, settings.keepFolders);
    if (LastErrorCode != 0) failed = true;
  }
  return failed || AbortRequested ? kExitFailure : kExitSuccess;
}

}  // namespace tessaro::cli
