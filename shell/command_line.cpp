/*
 * Turns the program's arguments into one string, reads a single option from it, and makes paths
 * from the names that follow. ParseCommandLine expects the option at the very start of the line
 * that JoinArguments builds. It keeps the text after -d, -e or -w raw; SplitCommandLineNames later
 * cuts it into names, CommandLinePaths makes these absolute, and MakeCommandLineListFile writes
 * them to a temporary file.
 */
#include "shell/command_line.h"

#include <cctype>

#include "platform/file.h"
#include "platform/file_utils.h"
#include "settings/settings_table.h"

namespace tessaro {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Index 0 is the program name and is skipped. The arguments -d and "/a b.x" give -d "/a b.x" with
// the quotes in the line, so SplitCommandLineNames gets the path back as one name.
std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!line.empty()) line += ' ';
    const bool quote = arg.find_first_of(" \t") != std::string_view::npos;
    if (quote) line += '"';
    line += arg;
    if (quote) line += '"';
  }
  return line;
}

CommandLine ParseCommandLine(std::string_view line) {
  CommandLine result;
  if (line == "--help" || line == "-h") {
    result.help = true;
    return result;
  }
  // No option: the line does not start with "-", is "-" alone, or starts with "--" (end of options).
  if (line.size() < 2 || line[0] != '-' || line[1] == '-') return result;
  const char letter = line[1];
  // The argument may follow the letter directly or after blanks: -p7 and -p 7 mean the same.
  const std::string_view argument = line.substr(2);
  if (letter == 'd') {
    if (!argument.empty()) result.decryptionNames = std::string(argument);
  } else if (letter == 'e') {
    if (!argument.empty()) result.encryptionNames = std::string(argument);
  } else if (letter == 'w') {
    if (!argument.empty()) result.wipeNames = std::string(argument);
  } else if (letter == 'p') {
    if (argument.empty()) return result;
    size_t i = 0;
    while (i < argument.size() && IsBlank(argument[i])) ++i;
    long value = -1;
    if (i < argument.size() && std::isdigit(static_cast<unsigned char>(argument[i]))) {
      value = 0;
      // Stopping above 10 keeps a long row of digits from overflowing: 10 is read as 1, then 10,
      // while 999 stops at 99 and becomes 5 below.
      for (; i < argument.size() && std::isdigit(static_cast<unsigned char>(argument[i])) && value <= 10; ++i) {
        value = value * 10 + (argument[i] - '0');
      }
    }
    // Text without a leading digit leaves -1 and also gives 5; text after the digits is ignored,
    // so 7x gives 7.
    result.speed = value >= 0 && value <= 10 ? static_cast<int>(value) : 5;
  }
  // "-l" is accepted without effect; any other letter ends the parsing.
  return result;
}

// The text a "b c" d"e f" gives the three names a, b c and de f. A quote left open runs to the end
// of the text.
std::vector<std::string> SplitCommandLineNames(std::string_view text) {
  std::vector<std::string> names;
  std::string current;
  bool quoted = false;
  bool inName = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inName = true;  // "" is a name of its own, even if empty
    } else if (!quoted && IsBlank(c)) {
      if (inName) names.push_back(std::move(current));
      // A moved-from string has unspecified contents, so it is cleared before the next name.
      current.clear();
      inName = false;
    } else {
      current += c;
      inName = true;
    }
  }
  if (inName) names.push_back(std::move(current));
  return names;
}

const char* const kCommandLineHelp =
    "Usage: tessaro [-d ARCHIVE... | -e FILE... | -w FILE... | -p SPEED]\n"
    "  -d ARCHIVE...  open the Decryption wizard with these archives\n"
    "  -e FILE...     open the Encryption wizard with these files and folders in its list\n"
    "  -w FILE...     open the Wipe wizard with these files and folders in its list\n"
    "  -p SPEED       speed of the page animations, 0 to 10\n"
    "  -h, --help     show this help and exit\n";

std::vector<std::string> CommandLinePaths(std::string_view names, const std::string& currentFolder) {
  std::vector<std::string> paths;
  for (const std::string& name : SplitCommandLineNames(names)) {
    if (!name.empty()) paths.push_back(name[0] == '/' ? name : PathInFolder(currentFolder, name));
  }
  return paths;
}

TempFilePath MakeCommandLineListFile(std::string_view names, const std::string& currentFolder) {
  const std::optional<std::string> folder = SystemTempFolder();
  if (!folder) return {};
  const std::optional<std::string> created = CreateUniqueFile(*folder, "cmd");
  if (!created) return {};
  // From here on the owner deletes the file on each early return.
  TempFilePath listFile(*created);
  File out;
  if (!out.Open(listFile.path(), File::Mode::Create, 0600)) return {};  // deletes the file
  for (const std::string& path : CommandLinePaths(names, currentFolder)) {
    if (!FileExists(path)) continue;  // names that cannot be read are skipped without a message
    const std::string line = path + "\n";
    if (!out.Write(line.data(), line.size())) return {};
  }
  // A failed close counts as a failed write, so no incomplete list is handed out. If no name
  // exists, the list is empty but the owner still holds a path.
  if (!out.Close()) return {};
  return listFile;
}

}  // namespace tessaro
