// tessaro-cli keyfile: make key files and show their fingerprints.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/environment_secret.h"
#include "cli/interrupt.h"
#include "cli/terminal.h"
#include "cli/terminal_sink.h"
#include "keys/key_file.h"
#include "platform/errors.h"
#include "platform/report.h"
#include "settings/settings_table.h"

namespace tessaro::cli {
namespace {

// By the formula in the last paragraph, a file of 100 bytes holds floor(100 / 16) = 6 keys of 16
// bytes, and key 3 starts at offset (3 - 1) x 16 = 32.
constexpr std::string_view kHelp =
    "Usage: tessaro-cli keyfile create --count N [OPTION]... KEYFILE\n"
    "       tessaro-cli keyfile hash KEYFILE...\n"
    "Make key files of pseudo-random 8-byte keys, and show their fingerprints.\n"
    "\n"
    "create writes N keys to KEYFILE, replacing it once all are written. They come from the first 32,768\n"
    "bytes of a data file, chained through DES in CBC mode under a key and an initialisation vector.\n"
    "  --count N         number of 8-byte keys, 1 to 100000000\n"
    "  --data FILE       the data file, more than 7 bytes (default: this program's file)\n"
    "  --key TEXT        the key: its first 8 characters (visible to other users of this machine)\n"
    "  --key-env VAR     the key is the text of environment variable VAR\n"
    "  --iv TEXT         the initialisation vector: its first 8 characters\n"
    "  --iv-env VAR      the vector is the text of environment variable VAR\n"
    "                    (key and vector not given are asked on the terminal without echo;\n"
    "                    an empty text stands for 8 random bytes)\n"
    "\n"
    "hash prints the RIPEMD-160 fingerprint of each KEYFILE (40 hexadecimal digits) and its name.\n"
    "\n"
    "  -q, --quiet       no progress lines\n"
    "  -h, --help        show this help and exit\n"
    "\n"
    "A key file holds floor(size / K) keys of K bytes; key N is the K bytes at offset (N - 1) x K.\n"
    "encrypt and decrypt take one with --key-file KEYFILE --key-number N.\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

// One table serves both actions, because the options are parsed before the action word is looked
// at. RunHash therefore has to refuse these names itself.
constexpr OptionSpec kKeyfileOptionSpecs[] = {{"count", true},   {"data", true}, {"key", true},
                                              {"key-env", true}, {"iv", true},   {"iv-env", true}};

// Shows "Keys created: N of TOTAL" on one progress line.
class KeysCreatedLine : public KeyFileProgress {
 public:
  // The sink is held by reference and must outlive this object.
  KeysCreatedLine(TerminalSink& sink, uint32_t total) : sink_(sink), total_(total) {}
  // Appends the line that Update then replaces, so it has to come before the first Update. The
  // range passed in is ignored; the total comes from the constructor.
  void SetRange(uint32_t, uint32_t) override { sink_.AppendProgressLine(Text(0)); }
  void Update(uint32_t written, uint32_t) override { sink_.ReplaceLastProgressLine(Text(written)); }

 private:
  // With a total of 1000, Text(250) gives "Keys created: 250 of 1000".
  std::string Text(uint32_t written) const {
    return "Keys created: " + std::to_string(written) + " of " + std::to_string(total_);
  }
  TerminalSink& sink_;
  uint32_t total_;
};

// The text of --NAME or of the environment variable named by --NAME-env, else asked on the terminal.
std::optional<SecretBuffer> ReadSecretText(const ParsedArguments& args, const std::string& name,
                                           std::string_view prompt, Terminal& terminal, TerminalSink& sink, bool* usage,
                                           std::string* error) {
  *usage = true;
  // Giving both sources is refused rather than letting one win silently. `*usage` is still true
  // here, so the caller prints `*error` and exits with status 2.
  if (args.Has(name) && args.Has(name + "-env")) {
    *error = "give --" + name + " or --" + name + "-env, not both";
    return std::nullopt;
  }
  // The test is whether a value came back, not whether it has characters: an empty text is passed
  // on as an empty secret, which the help describes as a request for random bytes.
  if (auto text = args.Value(name)) return SecretBuffer(*text);
  if (auto variable = args.Value(name + "-env")) {
    // An unset variable returns nothing while `*usage` is still true, so it counts as a usage
    // error and does not fall through to the terminal prompt.
    std::optional<SecretBuffer> value = TakeEnvironmentSecret(*variable);
    if (!value) *error = "the environment variable " + *variable + " given with --" + name + "-env is not set";
    return value;
  }
  *usage = false;
  // From here on `*usage` is false. The message goes straight to the sink and `*error` stays
  // untouched, so the caller must not print it and just exits with status 1.
  if (!terminal.available()) {
    sink.Error("no --" + name + " given and no terminal to ask for it; use --" + name + " or --" + name + "-env");
    return std::nullopt;
  }
  return terminal.ReadSecretLine(prompt);
}

// The action word is itself operand 0, so exactly two operands mean one KEYFILE. Operands, count
// and data file name are settled before the prompts, so nobody types a key only to be told that
// the command line was wrong.
int RunCreate(const ParsedArguments& args) {
  if (args.operands.size() != 2) return UsageError("keyfile create takes one KEYFILE");
  const std::optional<std::string> countText = args.Value("count");
  if (!countText) return UsageError("missing --count N");
  uint32_t count = 0;
  // Zero means the count was accepted and stored; another value is a message number, which
  // MessageText turns into the words of the usage error.
  if (const int refusal = ParseKeyFileCount(*countText, &count)) return UsageError(MessageText(refusal));
  std::string data = args.Value("data").value_or("");
  // A missing --data and an empty one are treated alike: both fall back to this program's own
  // file.
  if (data.empty()) {
    const auto context = ReadStartupContext();
    if (!context) return UsageError("cannot find this program's file: give --data FILE");
    data = context->programPath;
  }

  Terminal terminal;
  // The sink keeps a pointer to `terminal`, which is declared first so that it is destroyed last.
  TerminalSink sink(stderr, &terminal, args.Has("quiet"));
  bool usage = false;
  std::string error;
  const auto key = ReadSecretText(args, "key", "Key: ", terminal, sink, &usage, &error);
  // `usage` tells the two kinds of failure apart: a usage error still has to be printed from
  // `error`, the other kind ends with status 1 and no further text from here.
  if (!key) return usage ? UsageError(error) : kExitFailure;
  // `usage` and `error` can be reused because ReadSecretText sets `*usage` again at its start, and
  // `error` is read only when that call left `usage` true.
  const auto iv = ReadSecretText(args, "iv", "Init vector: ", terminal, sink, &usage, &error);
  if (!iv) return usage ? UsageError(error) : kExitFailure;

  // Created once both secrets have been read, and kept until the function returns, so it covers
  // the whole of CreateKeyFile.
  InterruptAborts interrupts;
  KeysCreatedLine progress(sink, count);
  const std::string& keyFile = args.operands[1];
  if (CreateKeyFile(&sink, &progress, keyFile, data, key->view(), iv->view(), count)) {
    // Brings the line to its final state, such as "1000 of 1000", whatever number the last Update
    // showed.
    sink.ReplaceLastProgressLine("Keys created: " + std::to_string(count) + " of " + std::to_string(count));
    return kExitSuccess;
  }
  // An abort is told apart from other failures by the error code and gets its own line; both end
  // with status 1.
  if (LastErrorCode == kAbortedByUser) sink.Error("key file creation aborted");
  return kExitFailure;
}

// Operand 0 is the word "hash", hence the minimum of two operands and the loop that starts at 1.
int RunHash(const ParsedArguments& args) {
  if (args.operands.size() < 2) return UsageError("keyfile hash takes at least one KEYFILE");
  // These options passed the shared parser, so without this loop "keyfile hash --count 5 FILE"
  // would be accepted and the count ignored.
  for (const OptionSpec& spec : kKeyfileOptionSpecs) {
    if (args.Has(spec.name)) return UsageError("--" + std::string(spec.name) + " belongs to keyfile create");
  }
  Terminal terminal;
  TerminalSink sink(stderr, &terminal, args.Has("quiet"));
  bool failed = false;
  for (size_t i = 1; i < args.operands.size(); ++i) {
    const std::string& path = args.operands[i];
    if (const auto fingerprint = KeyFileFingerprint(path)) {
      std::printf("%s  %s\n", fingerprint->c_str(), path.c_str());
    } else {
      // A file that cannot be read does not stop the loop: the remaining files still get their
      // fingerprints, and `failed` keeps the exit status at 1.
      sink.Error(FailureText(kMsgOpenRead, "Rmd160File()", {Arg(path), Arg(SystemErrorNumber())}));
      failed = true;
    }
  }
  std::fflush(stdout);
  return failed ? kExitFailure : kExitSuccess;
}

}  // namespace

// Help is handled before the operands are examined, so "keyfile --help" works without an action
// and "keyfile create --help" creates nothing.
int RunKeyfileCommand(std::span<const std::string> args) {
  std::string error;
  const auto parsed = ParseArguments(args, kKeyfileOptionSpecs, &error);
  if (!parsed) return UsageError(error);
  if (parsed->Has("help")) return PrintHelp(kHelp);
  if (parsed->operands.empty()) return UsageError("missing keyfile command: create or hash");
  const std::string& action = parsed->operands[0];
  if (action == "create") return RunCreate(*parsed);
  if (action == "hash") return RunHash(*parsed);
  return UsageError("unknown keyfile command '" + action + "': create or hash");
}

}  // namespace tessaro::cli
