/*
 * Reads a command's key from a key file after checking that both options are there and the number
 * is valid. `*problem` is set before each of these two stages, so a caller can tell a usage error,
 * whose text is in `*error`, from a failed read.
 */
#include "cli/key_file_options.h"

#include <charconv>

#include "cli/terminal_sink.h"
#include "keys/key_file.h"
#include "platform/errors.h"

namespace tessaro::cli {

// Either option alone counts, so that a missing partner gets an error instead of being ignored.
bool UsesKeyFile(const ParsedArguments& args) { return args.Has("key-file") || args.Has("key-number"); }

std::optional<SecretBuffer> ReadKeyFileKeyHex(const ParsedArguments& args, uint32_t keySize, TerminalSink& sink,
                                              KeyProblem* problem, std::string* error) {
  *problem = KeyProblem::Usage;
  const std::optional<std::string> path = args.Value("key-file");
  const std::optional<std::string> numberText = args.Value("key-number");
  if (!path || path->empty() || !numberText) {
    *error = "--key-file PATH and --key-number N go together";
    return std::nullopt;
  }
  uint32_t number = 0;
  const auto [end, ec] = std::from_chars(numberText->data(), numberText->data() + numberText->size(), number);
  // from_chars stops at the first other character: "2x" gives 2 without an error, and the end test
  // refuses it.
  if (ec != std::errc() || end != numberText->data() + numberText->size() || number == 0) {
    *error = "--key-number needs a whole number from 1";
    return std::nullopt;
  }

  *problem = KeyProblem::Failed;
  SecretBuffer key;
  LastErrorCode = 0;
  if (GetKeyFilePassword(&sink, *path, number, &key, keySize)) return key;
  // A file too small for the key fails without a message of its own.
  if (LastErrorCode == 0) {
    const uint64_t count = KeyFileKeyCount(*path, keySize);
    sink.Error(*path + " holds " + std::to_string(count) + (count == 1 ? " key of " : " keys of ") +
               std::to_string(keySize) + " bytes, not " + std::to_string(number));
  }
  return std::nullopt;
}

}  // namespace tessaro::cli
