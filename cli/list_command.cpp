// tessaro-cli list: the entries of archives, one tab-separated line each.

#include <cstdio>

#include "archive/archive_reader.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/terminal_sink.h"
#include "platform/ansi_text.h"
#include "platform/errors.h"

namespace tessaro::cli {
namespace {

constexpr std::string_view kHelp =
    "Usage: tessaro-cli list [OPTION]... ARCHIVE...\n"
    "List the entries of archives, self-extracting archives and KSV32 files.\n"
    "\n"
    "One line per entry, fields separated by tabs: name, modified, original size, stored size,\n"
    "CRC (8 hexadecimal digits), encryption, compression. Control characters in names are shown as '?'.\n"
    "\n"
    "  -q, --quiet   no progress lines\n"
    "  -h, --help    show this help and exit\n"
    "\n"
    "Exit status: 0 when every archive was listed to its end, 1 otherwise, 2 for a usage error.\n";

// Names are shown as UTF-8 (names written on Windows are converted) with no tab or line end inside.
std::string DisplayName(const std::string& stored) {
  // Conversion has to come first, since the loop below relies on UTF-8, where bytes below 0x20 are
  // control characters and never part of a longer character. A stored "a", tab, "b" is shown as
  // "a?b" and cannot add a field to the line.
  std::string name = AnsiNameToUtf8(stored);
  for (char& c : name) {
    // Where char is signed, the UTF-8 byte 0xC3 would compare as -61 and be replaced; the cast
    // keeps it at 195.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return name;
}

}  // namespace

int RunListCommand(std::span<const std::string> args) {
  std::string error;
  const auto parsed = ParseArguments(args, {}, &error);
  if (!parsed) return UsageError(error);
  if (parsed->Has("help")) return PrintHelp(kHelp);
  if (parsed->operands.empty()) return UsageError("missing archive operand");

  // Listing has no terminal to ask on: with a null pointer the sink's Ask answers No, and its
  // other questions report an error.
  TerminalSink sink(stderr, nullptr, parsed->Has("quiet"));
  bool failed = false;
  for (const std::string& path : parsed->operands) {
    ArchiveEntryList list;
    const int complete = GetArcFiles(&sink, list, path);
    for (const ArchiveEntryRecord& r : list) {
      // The labels are printed with an explicit length, so they need no terminating zero. Entries
      // are printed before `complete` is tested, so an archive that breaks off still shows what
      // was read.
      std::printf("%s\t%s\t%u\t%u\t%s\t%.*s\t%.*s\n", DisplayName(r.szName).c_str(), r.szDateTime.c_str(), r.sourceSize,
                  r.storedSize, r.szCrc.c_str(), static_cast<int>(r.encryptionLabel.size()), r.encryptionLabel.data(),
                  static_cast<int>(r.compressionLabel.size()), r.compressionLabel.data());
    }
    if (!complete) {
      failed = true;
      // A recorded error code suppresses this message; it is for an incomplete listing that left
      // the code at 0.
      if (LastErrorCode == 0) ReportNoArchive(sink, path);
    }
  }
  std::fflush(stdout);
  return failed ? kExitFailure : kExitSuccess;
}

}  // namespace tessaro::cli
