// tessaro-cli encrypt: files and folders into one archive or one output per file.

#include <cstdio>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/interrupt.h"
#include "cli/job_options.h"
#include "cli/key_options.h"
#include "cli/terminal_sink.h"
#include "cli/wipe_options.h"
#include "keys/key_ids.h"
#include "operations/encryption_job_setup.h"
#include "operations/wipe.h"
#include "platform/confirmations.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "platform/paths.h"
#include "resources/messages.h"
#include "resources/stored_extractor.h"
#include "selection/file_list.h"
#include "settings/settings_record.h"

namespace tessaro::cli {
namespace {

constexpr std::string_view kHelp =
    "Usage: tessaro-cli encrypt [OPTION]... FILE|FOLDER...\n"
    "Encrypt files, and the files below folders, into one archive or into one output per file.\n"
    "\n"
    "Output:\n"
    "  --archive PATH          one archive for all inputs (default: archive.ksv98 here)\n"
    "  --extension EXT         one output per input, named input.EXT\n"
    "  --sfx                   write self-extracting Windows programs: each output gets '.exe'\n"
    "                          appended (unless it ends so) and runs on Windows without this program\n"
    "  --on-existence RULE     when an output exists: ask (default), add, overwrite\n"
    "  --on-update RULE        when an input is already in the archive: ask (default), never,\n"
    "                          always, newer, older\n"
    "Cipher:\n"
    "  --algorithm NAME        none, des, 3des, blowfish (default)\n"
    "  --mode MODE             ecb, cbc (default)\n"
    "  --order ORDER           Triple DES keys: ede (two keys), eee (three keys; default)\n"
    "  --compression NAME      none, zip (default)\n"
    "  --key TEXT              the key as text (visible to other users of this machine)\n"
    "  --key-hex HEX           the key in hexadecimal, two digits per byte\n"
    "  --key-env VAR           the key is the text of environment variable VAR\n"
    "  --key-file PATH --key-number N   key N of the cipher's key size from a key file\n"
    "                          (without any of these the key is asked twice on the terminal)\n"
    "  --iv TEXT | --iv-hex HEX  the CBC initialisation vector (default: random)\n"
    "Wiping the inputs once they are stored:\n"
    "  --wipe                  wipe each input after its output was written\n"
    "  --passes N, --zeros, --no-zeros, --keep-folders, --skip KINDS, --verify\n"
    "                          as for 'wipe' (3 passes), which also tells when overwriting cannot\n"
    "                          reach earlier copies of the data\n"
    "Other:\n"
    "  --temp-dir DIR          folder for temporary files (default: $TMPDIR or /tmp)\n"
    "  -q, --quiet             no progress lines\n"
    "  -h, --help              show this help and exit\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

// The numbers are the values stored in EncryptionSettings; 0 for the algorithm means no cipher,
// and then RunEncryptCommand reads no key.
constexpr Choice kAlgorithms[] = {{"none", 0}, {"des", 1}, {"3des", 2}, {"blowfish", 3}};
constexpr Choice kModes[] = {{"ecb", 0}, {"cbc", 1}};
constexpr Choice kOrders[] = {{"ede", 0}, {"eee", 1}};
constexpr Choice kCompressions[] = {{"none", 0}, {"zip", 1}};
constexpr Choice kExistence[] = {{"ask", kOutputAsk}, {"add", kOutputAdd}, {"overwrite", kOutputOverwrite}};

// The built-in "Encryption" defaults are the settings record's; its archive name is filled at start-up,
// so the command line names its own.
constexpr const char* kDefaultArchiveName = "archive.ksv98";

constexpr OptionSpec kEncryptOptionSpecs[] = {{"archive", true},      {"extension", true}, {"algorithm", true},
                                              {"mode", true},         {"order", true},     {"compression", true},
                                              {"on-existence", true}, {"on-update", true}, {"wipe", false},
                                              {"sfx", false}};

}  // namespace

// Turns the options into an EncryptionSettings record, then gets the vector and the key, expands
// the operands, and builds and runs the job from these. What the command line alone can show to be
// wrong is told before the user types a key or a folder is walked.
int RunEncryptCommand(std::span<const std::string> args) {
  std::string error;
  const std::vector<OptionSpec> specs =
      JoinOptionSpecs({kEncryptOptionSpecs, kKeyOptionSpecs, kIvOptionSpecs, kWipeOptionSpecs, kJobOptionSpecs});
  const auto parsed = ParseArguments(args, specs, &error);
  if (!parsed) return UsageError(error);
  if (parsed->Has("help")) return PrintHelp(kHelp);
  EncryptionSettings settings;
  // The default-built settings supply the fallbacks, so an option left out keeps the record's own
  // value. The chain stops at the first bad word: with --mode xyz, `mode` and the choices after it
  // are empty, `error` keeps that message, and the one test of `update` suffices.
  const auto algorithm = ChoiceValue(*parsed, "algorithm", kAlgorithms, settings.encryptionType, &error);
  const auto mode = algorithm ? ChoiceValue(*parsed, "mode", kModes, settings.encryptionMode, &error) : std::nullopt;
  const auto order = mode ? ChoiceValue(*parsed, "order", kOrders, settings.encryptionOrder, &error) : std::nullopt;
  const auto compression =
      order ? ChoiceValue(*parsed, "compression", kCompressions, settings.compressionType, &error) : std::nullopt;
  const auto existence =
      compression ? ChoiceValue(*parsed, "on-existence", kExistence, settings.modeOverwrite, &error) : std::nullopt;
  const auto update =
      existence ? ChoiceValue(*parsed, "on-update", kItemRules, settings.modeReplace, &error) : std::nullopt;
  if (!update) return UsageError(error);
  WipeSettings wipe = kWipeInputDefaults;
  if (!ReadWipeOptions(*parsed, &wipe, &error)) return UsageError(error);
  if (parsed->Has("archive") && parsed->Has("extension"))
    return UsageError("--archive and --extension exclude each other");
  const std::optional<std::string> extension = parsed->Value("extension");
  if (extension && extension->empty()) return UsageError("--extension needs a name");
  if (parsed->operands.empty()) return UsageError("missing file operand");
  const bool sfx = parsed->Has("sfx");
  // Found out before the key is asked, since without a stored extractor --sfx cannot be met
  // whatever else is given.
  if (sfx && !HasStoredExtractor()) return UsageError(FormatMessage(kMsgNoStoredExtractor, {Arg("--sfx")}));

  // `update` has a value only when the five choices before it have one, so these dereferences need
  // no test of their own.
  settings.encryptionType = *algorithm;
  settings.encryptionMode = *mode;
  settings.encryptionOrder = *order;
  settings.compressionType = *compression;
  settings.modeOverwrite = *existence;
  settings.modeReplace = *update;
  // Output mode 0 writes one output per input and 1 a single archive. --extension abc gives 0 and
  // the name abc; with neither option it is 1 and archive.ksv98 in the current folder.
  settings.outputMode = extension ? 0 : 1;
  settings.convertToSfx = sfx;
  if (extension) {
    settings.extensionName = *extension;
  } else {
    settings.archiveName = AbsolutePath(parsed->Value("archive").value_or(kDefaultArchiveName));
  }
  settings.wipeOnSuccess = parsed->Has("wipe");
  settings.wipePasses = static_cast<uint32_t>(wipe.passes);
  settings.writeZerosAtLastPass = wipe.zeros;
  settings.attributesWipe = wipe.attributeMask;
  settings.wipeSubfolder = wipe.keepFolders;

  Terminal terminal;
  TerminalSink sink(stderr, &terminal, parsed->Has("quiet"));
  if (!ReadTemporaryFolder(*parsed, &settings.temporaryFolder, &error)) return UsageError(error);
  // Read ahead of the key, so that a bad --iv or --iv-hex is told before the user has typed the
  // key twice.
  const auto iv = ReadIvHex(*parsed, &error);
  if (!iv) return UsageError(error);
  // Stays empty for the algorithm none. Declared outside the block because the job setup takes a
  // view into its bytes, which has to be valid for as long as the setup may use it.
  std::optional<SecretBuffer> key;
  if (settings.encryptionType != 0) {
    KeyProblem problem = KeyProblem::None;
    // The order counts as well as the algorithm: Triple DES takes two keys with ede and three with
    // eee, so the key's length differs.
    const uint32_t keyLength =
        KeyLengthOf(KeyIdOf(settings.encryptionType, settings.encryptionMode, settings.encryptionOrder));
    // `true` asks for the rules of encryption: an empty key is refused and a typed one is asked
    // twice.
    key = ReadKeyHex(*parsed, keyLength, true, terminal, sink, &problem, &error);
    if (!key) return problem == KeyProblem::Usage ? UsageError(error) : kExitFailure;
  }

  // In place before the folders are walked, because a walk can be long and ExpandInputs gives up
  // when interrupted. Its destructor writes to the sink, hence the later declaration.
  InterruptAborts interrupts(&sink);
  ActiveWizard = kEncryptionWizard;
  // One operand that cannot be reached ends the command here, before anything is encrypted, even
  // when the others exist.
  const auto inputs = ExpandInputs(parsed->operands, sink);
  if (!inputs) return kExitFailure;

  EncryptionJobSetup setup = MakeEncryptionJobSetup(settings, *inputs, key ? key->view() : std::string_view(), *iv);
  setup.job.window = setup.job.progressList = &sink;
  setup.job.threadNumber = 1;
  SelectedFileCount = inputs->size();
  // Verification is not among the settings filled above, so it is set on the finished setup.
  setup.options.wipeRun.verify = wipe.verify;
  // RunEncryptionJob returns 0 on failure; a failed sink or a stop request gives status 1 even
  // when it returned otherwise.
  const bool failed = RunEncryptionJob(setup.job, setup.plan, setup.options) == 0;
  return failed || sink.failed() || AbortRequested ? kExitFailure : kExitSuccess;
}

}  // namespace tessaro::cli
