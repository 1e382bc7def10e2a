// tessaro-cli decrypt: the entries of archives restored under an output folder.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/archive_extract.h"
#include "archive/archive_labels.h"
#include "archive/archive_reader.h"
#include "archive/extract_path.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/interrupt.h"
#include "cli/job_options.h"
#include "cli/key_file_options.h"
#include "cli/key_options.h"
#include "cli/terminal_sink.h"
#include "cli/wipe_options.h"
#include "keys/key_ids.h"
#include "operations/decryption_job.h"
#include "platform/errors.h"
#include "platform/file_utils.h"
#include "platform/job_state.h"
#include "platform/paths.h"
#include "resources/messages.h"
#include "selection/file_list.h"

namespace tessaro::cli {
namespace {

constexpr std::string_view kHelp =
    "Usage: tessaro-cli decrypt --output DIR [OPTION]... ARCHIVE...\n"
    "Restore every entry of archives, self-extracting archives and KSV32 files under DIR.\n"
    "\n"
    "  --output DIR            the output folder (created when missing)\n"
    "  --restore MODE          how much of each stored path is kept below DIR:\n"
    "                          minimal (default: the folders below those all entries share),\n"
    "                          maximal (all but the drive or root), none (file names only),\n"
    "                          complete (the stored path itself; DIR is not used)\n"
    "  --overwrite RULE        when a file exists: ask (default), never, always, newer, older\n"
    "  --file-time WHICH       original (default) or now\n"
    "  --key TEXT | --key-hex HEX | --key-env VAR   the key (else asked on the terminal)\n"
    "  --key-file PATH --key-number N   key N from a key file, of the key size of the entries'\n"
    "                          cipher (of the last one listed when they differ)\n"
    "  --wipe                  wipe each archive once all its entries were restored\n"
    "  --passes N, --zeros, --no-zeros, --keep-folders, --skip KINDS, --verify\n"
    "                          as for 'wipe' (3 passes), which also tells when overwriting cannot\n"
    "                          reach earlier copies of the data\n"
    "  --temp-dir DIR          folder for temporary files (default: $TMPDIR or /tmp)\n"
    "  -q, --quiet             no progress lines\n"
    "  -h, --help              show this help and exit\n"
    "\n"
    "Exit status: 0 when every entry was restored or skipped by the rule, 1 otherwise, 2 usage error.\n";

constexpr Choice kRestoreModes[] = {
    {"minimal", kFolderMinimal}, {"maximal", kFolderMaximal}, {"none", kFolderNone}, {"complete", kFolderComplete}};
constexpr Choice kFileTimes[] = {{"original", 0}, {"now", 1}};

constexpr OptionSpec kDecryptOptionSpecs[] = {
    {"output", true}, {"restore", true}, {"overwrite", true}, {"file-time", true}, {"wipe", false}};

}  // namespace

// Settles the options first, then lists the entries of the archives, since these decide whether a
// key is needed and how long it is, and makes the output folder and runs the job last. A usage
// error in the key options thus appears after the archives were read.
int RunDecryptCommand(std::span<const std::string> args) {
  std::string error;
  const std::vector<OptionSpec> specs =
      JoinOptionSpecs({kDecryptOptionSpecs, kKeyOptionSpecs, kWipeOptionSpecs, kJobOptionSpecs});
  const auto parsed = ParseArguments(args, specs, &error);
  if (!parsed) return UsageError(error);
  if (parsed->Has("help")) return PrintHelp(kHelp);
  // A choice is read once the one before it succeeded, so `error` still holds the message of the
  // first bad word and testing fileTime covers all three. With a bad --restore word, overwrite and
  // fileTime become empty in turn.
  const auto restore = ChoiceValue(*parsed, "restore", kRestoreModes, kFolderMinimal, &error);
  const auto overwrite = restore ? ChoiceValue(*parsed, "overwrite", kItemRules, kItemAsk, &error) : std::nullopt;
  const auto fileTime = overwrite ? ChoiceValue(*parsed, "file-time", kFileTimes, 0, &error) : std::nullopt;
  if (!fileTime) return UsageError(error);
  // Read and checked without --wipe too, so a bad --passes is refused either way; wipeOnSuccess
  // below carries whether wiping was asked for.
  WipeSettings wipe = kWipeInputDefaults;
  if (!ReadWipeOptions(*parsed, &wipe, &error)) return UsageError(error);
  const std::optional<std::string> output = parsed->Value("output");
  if (!output || output->empty()) return UsageError("missing --output DIR");
  if (parsed->operands.empty()) return UsageError("missing archive operand");

  Terminal terminal;
  TerminalSink sink(stderr, &terminal, parsed->Has("quiet"));
  ArchiveJob job;
  job.window = job.progressList = &sink;
  job.threadNumber = 1;
  job.outputFolder = AbsolutePath(*output);
  job.createFolder = *restore;
  job.existingFilePolicy = *overwrite;
  job.restoreFileTime = *fileTime;
  if (!ReadTemporaryFolder(*parsed, &job.temporaryFolder, &error)) return UsageError(error);

  // Every entry of every archive is selected. A file of no known kind is reported and left out; a
  // damaged archive keeps the entries before the damage.
  std::vector<OutputGroup> groups;
  bool anyEncrypted = false;
  int lastKeyId = 0;  // the key a key file gives is of this combination's size
  for (const std::string& operand : parsed->operands) {
    const std::string path = AbsolutePath(operand);
    ArchiveEntryList entries;
    if (!GetArcFiles(&sink, entries, path) && LastErrorCode == 0) {
      ReportNoArchive(sink, operand);
      continue;
    }
    OutputGroup group{path, {}};
    for (const ArchiveEntryRecord& r : entries) {
      group.inputs.push_back({r.szName});
      // One entry with another label than (0, 0) is enough to need the key; when there is none,
      // the key step is skipped and nobody is asked.
      anyEncrypted = anyEncrypted || r.encryptionLabel != EncryptionLabel(0, 0);
      // Zero means the entry has no key id, and it leaves the last one found in place: ids 3, 0
      // and 5 in that order give 5, ids 3 and 0 give 3.
      if (const int keyId = EntryKeyIdOf(r.encryptionType, r.cipherMode, r.cipherOrder)) lastKeyId = keyId;
    }
    if (!group.inputs.empty()) groups.push_back(std::move(group));
  }
  // Runs once the groups of all archives are collected, because the minimal mode depends on the
  // folders the entries have in common.
  ComputeSkipCounts(job.createFolder, groups);

  if (anyEncrypted) {
    KeyProblem problem = KeyProblem::None;
    // The size fixes where key N starts in a key file: key 2 is at offset 16 for keys of 16 bytes
    // but at 24 for keys of 24. Typed and hexadecimal keys have no such offset and are taken up to
    // the longest key length, which suits entries of different ciphers.
    const uint32_t keyLength = UsesKeyFile(*parsed) && lastKeyId ? KeyLengthOf(lastKeyId) : kMaxKeyLength;
    std::optional<SecretBuffer> key = ReadKeyHex(*parsed, keyLength, false, terminal, sink, &problem, &error);
    // Only a usage problem leaves its text in `error`; for other failures the status alone is
    // returned here.
    if (!key) return problem == KeyProblem::Usage ? UsageError(error) : kExitFailure;
    job.key = std::string(key->view());
  }

  // Declared after the sink because its destructor may still write to it. Until this line a
  // Ctrl-C, at the key prompt for example, is not turned into a request to stop.
  InterruptAborts interrupts(&sink);
  ActiveWizard = kDecryptionWizard;
  size_t entryCount = 0;
  for (const OutputGroup& group : groups) entryCount += group.inputs.size();
  SelectedFileCount = entryCount;
  // With the complete mode entries go to their stored paths, and without groups nothing is
  // restored, so neither case makes the folder.
  if (job.createFolder != kFolderComplete && !groups.empty() && !CreateSubDirs(&sink, job.outputFolder + "/")) {
    // The numbered text names the folder only; the reason follows.
    sink.Error("cannot make the output folder " + job.outputFolder + ": " + std::strerror(errno));
    return kExitFailure;
  }

  // An archive that failed keeps its entries; the next archive is still restored.
  DecryptionJobOptions options;
  options.wipeOnSuccess = parsed->Has("wipe");
  options.passes = wipe.passes;
  options.zeros = wipe.zeros;
  options.attributeMask = wipe.attributeMask;
  options.keepFolders = wipe.keepFolders;
  options.wipeRun.verify = wipe.verify;
  options.nextInputAfterFailure = true;
  size_t incomplete = 0;
  // The job is given the counter's address, so the counter has to live until the job returns. It
  // is needed because a job that goes on after a failed archive may still end as done.
  options.incompleteInputs = &incomplete;
  const bool done = RunDecryptionJob(job, groups, options) != 0;
  return !done || incomplete > 0 || sink.failed() || AbortRequested ? kExitFailure : kExitSuccess;
}

}  // namespace tessaro::cli
