// tessaro-regedit: exports keys of the registry store to a REGEDIT4 file and imports such files.
//
//   tessaro-regedit /E FILE "KEY"   writes KEY and every key below it to FILE
//   tessaro-regedit [/S] FILE       merges FILE into the store (/S: no success message)
//
// Exit status 0 on success, 1 on failure, 2 for a wrong command line. The store is the one the
// program uses ($TESSARO_HOME, else the user's config folder).

#include <cstdio>
#include <string>
#include <string_view>

#include "settings/registry_file.h"

namespace {

bool IsSwitch(std::string_view arg, char letter) {
  return arg.size() == 2 && (arg[0] == '/' || arg[0] == '-') && (arg[1] == letter || arg[1] == letter - 'A' + 'a');
}

constexpr const char* kUsage =
    "usage: tessaro-regedit /E FILE \"KEY\"\n"
    "       tessaro-regedit [/S] FILE\n";

constexpr const char* kHelp =
    "Export keys of the settings store to a REGEDIT4 file, or import such a file into the store.\n"
    "\n"
    "  /E FILE \"KEY\"   write KEY and every key below it to FILE\n"
    "  [/S] FILE        merge FILE into the store (/S: no success message); FILE must be a\n"
    "                   regular file of at most 64 MiB\n"
    "  -h, --help       show this help and exit\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 for a wrong command line.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h" || arg == "/?" || arg == "-?"; }

int Fail(const std::string& error) {
  std::fprintf(stderr, "tessaro-regedit: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && IsHelp(argv[1])) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  std::string error;
  if (argc == 4 && IsSwitch(argv[1], 'E')) {
    if (!tessaro::ExportRegistryKey(argv[3], argv[2], &error)) return Fail(error);
    return 0;
  }
  const bool silent = argc == 3 && IsSwitch(argv[1], 'S');
  if (argc == 2 || silent) {
    const std::string file = argv[argc - 1];
    if (IsSwitch(file, 'E') || IsSwitch(file, 'S')) return Usage();
    if (!tessaro::ImportRegistryFile(file, &error)) return Fail(error);
    if (!silent) std::printf("The keys and values of %s were entered into the registry.\n", file.c_str());
    return 0;
  }
  return Usage();
}
