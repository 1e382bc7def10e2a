#pragma once
// Options that encrypt and decrypt share: the temporary folder and the rules for existing items.

#include <string>

#include "cli/arguments.h"
#include "platform/confirmations.h"

namespace tessaro::cli {

inline constexpr OptionSpec kJobOptionSpecs[] = {{"temp-dir", true}};

// The words of "Mode Replace" and "Mode OverWrite".
inline constexpr Choice kItemRules[] = {
    {"ask", kItemAsk}, {"never", kItemNever}, {"always", kItemAlways}, {"newer", kItemNewer}, {"older", kItemOlder}};

// The folder for temporary files: --temp-dir, else the system's temporary folder. False with `*error`
// set when the folder does not exist.
bool ReadTemporaryFolder(const ParsedArguments& args, std::string* folder, std::string* error);

}  // namespace tessaro::cli
