// tessaro-cli: the command-line front end over the engine.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace {

// Has to stay a string literal: main passes its data() to fputs, which relies on the terminating
// zero.
constexpr std::string_view kUsage =
    "Usage: tessaro-cli COMMAND [OPTION]... [ARG]...\n"
    "Encrypt, decrypt, list and wipe files from scripts.\n"
    "\n"
    "Commands:\n"
    "  list ARCHIVE...          list the entries of archives, one tab-separated line each\n"
    "  encrypt FILE|FOLDER...   encrypt files into one archive or one output per file\n"
    "  decrypt ARCHIVE...       restore the entries of archives under an output folder\n"
    "  wipe FILE...             overwrite and delete files\n"
    "  keyfile create|hash ...  make key files, show their fingerprints\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "\n"
    "'tessaro-cli COMMAND --help' describes a command's options.\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace tessaro::cli;
  // Without a command the usage goes to standard error with status 2, whereas a request for help
  // prints it on standard output with status 0.
  if (argc < 2) {
    std::fputs(kUsage.data(), stderr);
    return kExitUsage;
  }
  const std::string_view command = argv[1];
  // Only the first argument is tested here; in "list --help" the option reaches the list command.
  if (command == "--help" || command == "-h" || command == "help") return PrintHelp(kUsage);
  // Drops the program name and the command. With argc at 2 both ends of the range are equal and
  // the vector is empty.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "list") return RunListCommand(args);
  if (command == "encrypt") return RunEncryptCommand(args);
  if (command == "decrypt") return RunDecryptCommand(args);
  if (command == "wipe") return RunWipeCommand(args);
  if (command == "keyfile") return RunKeyfileCommand(args);
  // Names are compared exactly, so "List" ends up here too.
  return UsageError("unknown command '" + std::string(command) + "'");
}
