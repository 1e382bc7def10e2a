#include "archive/output_file.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace tessaro {

namespace {

mode_t ReadUmask() {
  // Read from the kernel's status page: umask() itself can only be read by changing it, which would
  // race with other threads creating files.
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
      break;
    }
  }
  return mask;
}

}  // namespace

mode_t NewFileMode() {
  // The umask is the process's; it is read once.
  static const mode_t mask = ReadUmask();
  return 0666 & ~mask;
}

bool OutputExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace tessaro
