#include "cli/input_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "cli/terminal_sink.h"
#include "selection/file_list.h"
#include "selection/folder_walk.h"

namespace tessaro::cli {

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  std::string normal = absolute.lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::optional<std::vector<std::string>> ExpandInputs(const std::vector<std::string>& operands, TerminalSink& sink) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  bool missing = false;
  auto addFile = [&](const std::string& path) {
    if (seen.insert(path).second) files.push_back(path);
  };
  for (const std::string& operand : operands) {
    const std::string path = AbsolutePath(operand);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      sink.Error("cannot access '" + operand + "': " + std::strerror(errno));
      missing = true;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      addFile(path);
      continue;
    }
    FileList list;
    FolderWalk walk;
    walk.list = &list;
    walk.folder = path;
    walk.sorted = true;
    if (!AddFolderToList(walk)) return std::nullopt;  // interrupted
    // The sorted list runs in descending order; the files are taken in ascending order.
    std::vector<std::string> found;
    for (const FileListNode* node = list.first(); node; node = node->pNext) found.push_back(node->szPath);
    std::for_each(found.rbegin(), found.rend(), addFile);
  }
  if (missing) return std::nullopt;
  return files;
}

}  // namespace tessaro::cli
