/*
 * Turns the key and vector options, or a key typed on the terminal, into hexadecimal text for the
 * jobs. ReadKeyHex picks the one source and hands it to TextKeyHex, HexKeyHex or
 * ReadKeyFileKeyHex, which make a key of keyLength bytes; short text and hexadecimal keys are
 * filled up with zero bytes. Usage errors go to `*error` and later failures to the sink, with
 * `*problem` telling the caller which it was.
 */
#include "cli/key_options.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "cli/environment_secret.h"
#include "cli/key_file_options.h"
#include "cli/terminal.h"
#include "cli/terminal_sink.h"
#include "crypto/typed_key.h"
#include "platform/ansi_text.h"
#include "platform/hex.h"
#include "platform/random_bytes.h"
#include "platform/secure_wipe.h"
#include "resources/messages.h"

namespace tessaro::cli {
namespace {

// The block size of DES, Triple DES and Blowfish, which is the length a CBC vector must have.
constexpr size_t kIvBytes = 8;

// The bytes of a typed key: Windows-1252, checked against the length, zero bytes after it.
std::optional<SecretBuffer> TextKeyHex(std::string_view text, uint32_t keyLength, std::string* error) {
  // Converted only to measure it, as the limit counts Windows-1252 bytes: é is one byte there but
  // two in UTF-8. It is overwritten before the test, so the early return is covered too.
  std::string ansi = TextToAnsiBytes(text);
  const size_t length = ansi.size();
  SecureWipe(ansi.data(), ansi.size());
  if (length > keyLength) {
    *error = "the key is longer than the " + std::to_string(keyLength) + " bytes the cipher takes";
    return std::nullopt;
  }
  std::string hex = TypedTextToKeyHex(text, keyLength);
  SecretBuffer key(hex);
  SecureWipe(hex.data(), hex.size());
  return key;
}

std::optional<SecretBuffer> HexKeyHex(std::string_view hex, uint32_t keyLength, std::string* error) {
  // The digits are key material: what is wrong is said without repeating them.
  if (!CheckHexText("--key-hex", hex, keyLength, error)) return std::nullopt;
  // Starts as zeros, so fewer digits are filled up at the end: a1b2 for a key of 4 bytes becomes
  // A1B20000. keyLength must not exceed these 64 bytes.
  std::array<uint8_t, 64> bytes{};
  HexToBytes(hex, std::span(bytes.data(), keyLength));
  std::string upper = BytesToHex(std::span<const uint8_t>(bytes.data(), keyLength));
  SecretBuffer key(upper);
  SecureWipe(upper.data(), upper.size());
  SecureWipe(bytes.data(), bytes.size());
  return key;
}

}  // namespace

// Empty text passes all three tests, so callers decide what it means. The limit counts two digits
// per byte: 8 bytes allow 16 digits, and fewer are accepted.
bool CheckHexText(std::string_view option, std::string_view hex, size_t maxBytes, std::string* error) {
  const std::string name(option);
  if (!std::all_of(hex.begin(), hex.end(), [](char c) { return HexDigitValue(c) >= 0; })) {
    *error = name + " takes hexadecimal digits only (0-9, a-f, A-F)";
  } else if (hex.size() % 2 != 0) {
    *error = name + " needs two digits per byte: an odd number of digits was given";
  } else if (hex.size() > 2 * maxBytes) {
    *error = name + " takes at most " + std::to_string(2 * maxBytes) + " hexadecimal digits (" +
             std::to_string(maxBytes) + " bytes)";
  } else {
    return true;
  }
  return false;
}

std::optional<SecretBuffer> ReadKeyHex(const ParsedArguments& args, uint32_t keyLength, bool forEncryption,
                                       Terminal& terminal, TerminalSink& sink, KeyProblem* problem,
                                       std::string* error) {
  *problem = KeyProblem::Usage;
  // The flags add up as 0 or 1, and the key file pair counts once: --key-file with --key-number
  // gives 1, --key with --key-env gives 2 and is refused.
  const int given = args.Has("key") + args.Has("key-hex") + args.Has("key-env") + UsesKeyFile(args);
  if (given > 1) {
    *error = "give the key once: --key, --key-hex, --key-env or --key-file";
    return std::nullopt;
  }
  // An empty key encrypts with zero bytes that anyone tries first: a script whose key variable is
  // unset or empty must not make such archives. Archives made so can still be decrypted.
  const auto refuseEmpty = [&](std::string_view source) {
    if (!forEncryption) return false;
    *error = "the key given with " + std::string(source) + " is empty; encryption needs a key";
    return true;
  };
  if (UsesKeyFile(args)) return ReadKeyFileKeyHex(args, keyLength, sink, problem, error);
  if (auto hex = args.Value("key-hex")) {
    if (hex->empty() && refuseEmpty("--key-hex")) return std::nullopt;
    return HexKeyHex(*hex, keyLength, error);
  }
  if (auto text = args.Value("key")) {
    if (text->empty() && refuseEmpty("--key")) return std::nullopt;
    return TextKeyHex(*text, keyLength, error);
  }
  if (auto variable = args.Value("key-env")) {
    const std::optional<SecretBuffer> value = TakeEnvironmentSecret(*variable);
    if (!value) {
      *error = "the environment variable " + *variable + " given with --key-env is not set";
      return std::nullopt;
    }
    if (value->empty() && refuseEmpty("--key-env " + *variable)) return std::nullopt;
    return TextKeyHex(value->view(), keyLength, error);
  }

  *problem = KeyProblem::Failed;
  if (!terminal.available()) {
    sink.Error("no key given and no terminal to ask for one; use --key, --key-hex or --key-env");
    return std::nullopt;
  }
  std::optional<SecretBuffer> first = terminal.ReadSecretLine("Key: ");
  if (!first) return std::nullopt;
  // A typing slip would encrypt under a key nobody knows, hence the second prompt; decryption
  // takes the first line as it is, even an empty one.
  if (forEncryption) {
    if (first->empty()) {
      sink.Error("the key typed is empty; encryption needs a key");
      return std::nullopt;
    }
    std::optional<SecretBuffer> second = terminal.ReadSecretLine("Enter your key for verification again: ");
    if (!second || !(*second == *first)) {
      sink.Error(MessageText(kMsgKeysDoNotMatch));
      return std::nullopt;
    }
  }
  // TextKeyHex writes its message to a string, but callers do not print `*error` for this kind of
  // problem, so the text is passed to the sink.
  std::string tooLong;
  auto key = TextKeyHex(first->view(), keyLength, &tooLong);
  if (!key) sink.Error(tooLong);
  return key;
}

std::optional<std::string> ReadIvHex(const ParsedArguments& args, std::string* error) {
  if (args.Has("iv") && args.Has("iv-hex")) {
    *error = "give the vector once: --iv or --iv-hex";
    return std::nullopt;
  }
  // Zeros fill up a short --iv-hex; without either option the array takes random bytes, so that
  // equal inputs under one key do not give equal CBC output.
  std::array<uint8_t, kIvBytes> iv{};
  if (auto hex = args.Value("iv-hex")) {
    if (!CheckHexText("--iv-hex", *hex, kIvBytes, error)) return std::nullopt;
    HexToBytes(*hex, iv);
  } else if (auto text = args.Value("iv")) {
    if (TextToAnsiBytes(*text).size() > kIvBytes) {
      *error = "--iv takes at most 8 characters";
      return std::nullopt;
    }
    return TypedTextToKeyHex(*text, kIvBytes);
  } else if (!FillRandomBytes(iv)) {
    *error = "no random bytes for the initialisation vector";
    return std::nullopt;
  }
  return BytesToHex(iv);
}

}  // namespace tessaro::cli
