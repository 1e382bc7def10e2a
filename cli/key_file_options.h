#pragma once
// --key-file PATH --key-number N: the key of a command is key N of a key file, of the size the cipher
// takes (key N of K bytes is the K bytes at offset (N - 1) x K).

#include <cstdint>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/key_options.h"
#include "platform/secure_wipe.h"

namespace tessaro::cli {

class TerminalSink;

// True when either option was given.
bool UsesKeyFile(const ParsedArguments& args);

// Key --key-number of `keySize` bytes from --key-file, as hexadecimal text. A missing partner option or
// a number that is not 1 or more is a usage error; a file that cannot be read or holds fewer keys is
// reported on `sink` (KeyProblem::Failed).
std::optional<SecretBuffer> ReadKeyFileKeyHex(const ParsedArguments& args, uint32_t keySize, TerminalSink& sink,
                                              KeyProblem* problem, std::string* error);

}  // namespace tessaro::cli
