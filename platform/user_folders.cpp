/*
 * Finds the user's and the system's base folders from environment variables, with fixed defaults
 * below the home folder or the system root, and creates folder paths. Relative values in the
 * variables are treated as if unset. The lookups just build names and do not check that the
 * folders exist; CreateFolderPath is the function that touches the disk.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tessaro {
namespace {

// An absolute path from the environment; the base-directory rules ignore relative ones.
std::optional<std::string> AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return std::string(value);
  return std::nullopt;
}

}  // namespace

std::string HomeFolder() {
  if (auto home = AbsoluteFromEnv("HOME")) return *home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to give, hence the fallback size. The strings of entry
  // point into this buffer, so pw_dir is copied into the result before it goes.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::string ConfigHome() {
  if (auto dir = AbsoluteFromEnv("XDG_CONFIG_HOME")) return *dir;
  return HomeFolder() + "/.config";
}

std::string DataHome() {
  if (auto dir = AbsoluteFromEnv("XDG_DATA_HOME")) return *dir;
  return HomeFolder() + "/.local/share";
}

std::string StateHome() {
  if (auto dir = AbsoluteFromEnv("XDG_STATE_HOME")) return *dir;
  return HomeFolder() + "/.local/state";
}

std::vector<std::string> AbsoluteFolderList(const char* list) {
  std::vector<std::string> folders;
  std::string_view rest = list ? list : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    // Empty and relative entries are skipped: "/a:b::/c" gives "/a" and "/c".
    if (!folder.empty() && folder[0] == '/') folders.emplace_back(folder);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return folders;
}

std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs = AbsoluteFolderList(std::getenv("XDG_DATA_DIRS"));
  if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
  return dirs;
}

std::optional<std::string> RuntimeFolder() { return AbsoluteFromEnv("XDG_RUNTIME_DIR"); }

bool CreateFolderPath(const std::string& path, mode_t mode) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  // Walk from the root so that every missing parent is made with the same mode.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    // Stops just before each slash and at the end: "/a/b" tries "/a", then "/a/b". Starting at 1
    // keeps the leading slash from yielding an empty part.
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    struct stat st {};
    if (::stat(part.c_str(), &st) == 0) continue;
    // EEXIST is no failure, since another process may have made the folder after the stat above.
    if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  // The loop also passes over existing parts that are not folders, so the finished path is checked
  // here.
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace tessaro
