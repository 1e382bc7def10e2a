#pragma once
// The command line: one string in which only the first option counts. "-d names" writes the named
// files that exist to a temporary list file for the Decryption wizard, "-p n" sets the speed of the
// page animations (0 to 10, else 5), "-l" is accepted and does nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/temp_file.h"

namespace tessaro {

struct CommandLine {
  int speed = -1;                              // -p, or -1 when absent
  std::optional<std::string> decryptionNames;  // the text after "-d", when that option is given
  std::optional<std::string> encryptionNames;  // the text after "-e": files for the Encryption wizard
  std::optional<std::string> wipeNames;        // the text after "-w": files for the Wipe wizard
  bool help = false;                           // "--help" or "-h"
};

// The whole command line as one string, as the parsing expects it: the arguments after the program
// name joined by blanks, each one that holds a blank or a tab in double quotes (the desktop passes
// "-d" and the archive's path as two arguments).
std::string JoinArguments(int argc, const char* const* argv);

CommandLine ParseCommandLine(std::string_view line);

// What "--help" prints.
extern const char* const kCommandLineHelp;

// The names of an "-e" or "-w" argument as absolute paths (relative ones taken from `currentFolder`).
std::vector<std::string> CommandLinePaths(std::string_view names, const std::string& currentFolder);

// The names of a "-d" argument: blanks and tabs separate names outside double quotes; a double quote
// toggles quoting and is dropped.
std::vector<std::string> SplitCommandLineNames(std::string_view text);

// Makes the "-d" list file in the system's temporary folder (prefix "cmd"): every named file that can
// be opened for reading, as an absolute path (relative names are taken from `currentFolder`) followed
// by a line feed. The returned owner deletes the file; it is empty when the file could not be made.
TempFilePath MakeCommandLineListFile(std::string_view names, const std::string& currentFolder);

}  // namespace tessaro
