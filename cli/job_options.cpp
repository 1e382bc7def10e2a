#include "cli/job_options.h"

#include <sys/stat.h>

#include "platform/temp_file.h"

namespace tessaro::cli {

bool ReadTemporaryFolder(const ParsedArguments& args, std::string* folder, std::string* error) {
  if (auto given = args.Value("temp-dir")) {
    struct stat st {};
    if (::stat(given->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      *error = "--temp-dir '" + *given + "' is not a folder";
      return false;
    }
    *folder = *given;
    return true;
  }
  // Empty: the engine takes the system's temporary folder and reports when there is none.
  folder->clear();
  return true;
}

}  // namespace tessaro::cli
