#pragma once
// The commands of tessaro-cli. Each takes the words after its name and returns the exit status.

#include <span>
#include <string>
#include <string_view>

namespace tessaro::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int RunListCommand(std::span<const std::string> args);
int RunEncryptCommand(std::span<const std::string> args);
int RunDecryptCommand(std::span<const std::string> args);
int RunWipeCommand(std::span<const std::string> args);
int RunKeyfileCommand(std::span<const std::string> args);

// Writes "tessaro-cli: <message>" and the hint to --help to standard error; returns kExitUsage.
int UsageError(std::string_view message);

// Writes a command's help text to standard output; returns kExitSuccess.
int PrintHelp(std::string_view text);

}  // namespace tessaro::cli
