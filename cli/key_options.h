#pragma once
// Where a command takes its key and vector from: --key TEXT, --key-hex HEX, --key-env VAR, a key file
// (--key-file PATH --key-number N, cli/key_file_options.h), or the terminal without echo; --iv TEXT or
// --iv-hex HEX, else a random vector. Texts become bytes through Windows-1252, one byte per character,
// zero bytes after a shorter text, as keys typed in the wizards.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "platform/secure_wipe.h"

namespace tessaro::cli {

class Terminal;
class TerminalSink;

inline constexpr OptionSpec kKeyOptionSpecs[] = {
    {"key", true}, {"key-hex", true}, {"key-env", true}, {"key-file", true}, {"key-number", true}};
inline constexpr OptionSpec kIvOptionSpecs[] = {{"iv", true}, {"iv-hex", true}};

// What went wrong when no key came back: a usage error (exit 2) or a failure already reported (exit 1).
enum class KeyProblem { None, Usage, Failed };

// The key as hexadecimal text of `keyLength` bytes. A text or hexadecimal key longer than that is a
// usage error; on the terminal it is asked once, or twice `forEncryption` (the two must match). An
// empty key is refused for encryption. The variable of --key-env is taken out of the environment.
std::optional<SecretBuffer> ReadKeyHex(const ParsedArguments& args, uint32_t keyLength, bool forEncryption,
                                       Terminal& terminal, TerminalSink& sink, KeyProblem* problem, std::string* error);

// True when `hex` is hexadecimal text of at most `maxBytes` bytes, two digits each; otherwise false
// with `*error` saying what is wrong, without repeating the digits (they may be a key).
bool CheckHexText(std::string_view option, std::string_view hex, size_t maxBytes, std::string* error);

// The initialisation vector as 16 hexadecimal digits: from --iv or --iv-hex, else 8 random bytes.
// Nothing with `*error` set for a bad value (a usage error) or when no random bytes can be had.
std::optional<std::string> ReadIvHex(const ParsedArguments& args, std::string* error);

}  // namespace tessaro::cli
