#pragma once
// The wipe options shared by the wipe command and by --wipe of encrypt and decrypt.

#include <cstdint>
#include <string>

#include "cli/arguments.h"

namespace tessaro::cli {

struct WipeSettings {
  int passes = 3;
  bool zeros = true;
  uint32_t attributeMask = 0;
  bool keepFolders = false;
  bool verify = false;  // read each file back after its last pass
};

// The built-in defaults: "Wipe" for the wipe command, "Encryption" and "Decryption" for wiping inputs.
inline constexpr WipeSettings kWipeCommandDefaults{5, true, 0, false, false};
inline constexpr WipeSettings kWipeInputDefaults{3, true, 0, false, false};

inline constexpr OptionSpec kWipeOptionSpecs[] = {{"passes", true},        {"zeros", false}, {"no-zeros", false},
                                                  {"keep-folders", false}, {"skip", true},   {"verify", false}};

// Applies the wipe options given to `settings`; false with `*error` set for a bad value.
bool ReadWipeOptions(const ParsedArguments& args, WipeSettings* settings, std::string* error);

}  // namespace tessaro::cli
