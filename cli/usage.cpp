/*
 * Prints the replies shared by the commands and returns the matching exit status: usage errors on
 * standard error, help on standard output.
 */
#include <cstdio>

#include "cli/commands.h"

namespace tessaro::cli {

int UsageError(std::string_view message) {
  std::fprintf(stderr, "tessaro-cli: %.*s\nTry 'tessaro-cli --help' for more information.\n",
               static_cast<int>(message.size()), message.data());
  return kExitUsage;
}

int PrintHelp(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kExitSuccess;
}

}  // namespace tessaro::cli
