/*
 * Applies the wipe options found on the command line to the caller's settings. An absent option
 * leaves its field as it was, so the caller's defaults survive. The first bad value ends the call
 * with a message, and fields set before it keep their new values.
 */
#include "cli/wipe_options.h"

#include <charconv>
#include <string_view>

#include "operations/wipe.h"

namespace tessaro::cli {

bool ReadWipeOptions(const ParsedArguments& args, WipeSettings* settings, std::string* error) {
  if (auto passes = args.Value("passes")) {
    int n = 0;
    const auto [end, ec] = std::from_chars(passes->data(), passes->data() + passes->size(), n);
    // Parsing stops at the first character that is not a digit, so the end check is what rejects
    // "3x" instead of taking it as 3.
    if (ec != std::errc() || end != passes->data() + passes->size() || n < 1 || n > 10) {
      *error = "invalid number of passes '" + *passes + "' (1 to 10)";
      return false;
    }
    settings->passes = n;
  }
  if (args.Has("zeros") && args.Has("no-zeros")) {
    *error = "--zeros and --no-zeros exclude each other";
    return false;
  }
  if (args.Has("zeros")) settings->zeros = true;
  if (args.Has("no-zeros")) settings->zeros = false;
  if (args.Has("keep-folders")) settings->keepFolders = true;
  if (args.Has("verify")) settings->verify = true;
  if (auto skip = args.Value("skip")) {
    settings->attributeMask = 0;
    std::string_view rest = *skip;
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      const std::string_view kind = rest.substr(0, comma);
      if (kind == "read-only") {
        settings->attributeMask |= kWipeSkipReadOnly;
      } else if (kind == "hidden") {
        settings->attributeMask |= kWipeSkipHidden;
      } else if (kind == "system") {
        settings->attributeMask |= kWipeSkipSystem;
      } else {
        *error = "invalid kind '" + std::string(kind) + "' for --skip (read-only, hidden, system)";
        return false;
      }
      // "hidden,system" leaves "system" for the next turn. A trailing comma leaves nothing and
      // ends the loop, but an empty kind before a comma is rejected.
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  return true;
}

}  // namespace tessaro::cli
