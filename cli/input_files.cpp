/*
 * Turns the operands of a command into absolute file paths and explains operands that gave
 * nothing. ExpandInputs puts each operand into the normal form of AbsolutePath first, so that
 * comparing strings is enough to find a path given twice, then adds files directly and folders
 * through a sorted walk. Symbolic links are followed when looking at an operand but stay in its
 * path.
 */
#include "cli/input_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "cli/terminal_sink.h"
#include "platform/file.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "selection/folder_walk.h"

namespace tessaro::cli {

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  std::string normal = absolute.lexically_normal().string();
  // Normalising keeps a trailing slash, so "/data/in/" would differ from "/data/in"; the size test
  // leaves the root "/" alone.
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

void ReportNoArchive(TerminalSink& sink, const std::string& operand) {
  struct stat st {};
  if (::stat(operand.c_str(), &st) != 0) {
    sink.Error(errno == ENOENT ? operand + ": does not exist"
                               : "cannot access '" + operand + "': " + std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    sink.Error(operand + ": is a " + std::string(FileKindName(st.st_mode)) + ", not an archive");
  } else {
    sink.Error(operand + ": not an archive, a self-extracting archive or a KSV32 file");
  }
}

std::optional<std::vector<std::string>> ExpandInputs(const std::vector<std::string>& operands, TerminalSink& sink) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  bool missing = false;
  auto addFile = [&](const std::string& path) {
    // insert tells whether the path is new: a, b, a leaves a, b, in the order first seen.
    if (seen.insert(path).second) files.push_back(path);
  };
  for (const std::string& operand : operands) {
    const std::string path = AbsolutePath(operand);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      sink.Error("cannot access '" + operand + "': " + std::strerror(errno));
      // Noted instead of returning, so that the remaining operands are still checked and reported.
      missing = true;
      continue;
    }
    if (S_ISREG(st.st_mode)) {
      addFile(path);
      continue;
    }
    if (!S_ISDIR(st.st_mode)) {
      // A pipe, socket or device would block the job or never end: the run is incomplete.
      sink.AppendProblemLine(FormatMessage(kMsgNotRegularSkipped, {Arg(operand), Arg(FileKindName(st.st_mode))}));
      continue;
    }
    FileList list;
    FolderWalk walk;
    walk.window = &sink;  // says which entries it leaves out
    walk.list = &list;
    walk.folder = path;
    walk.sorted = true;
    if (!AddFolderToList(walk)) return std::nullopt;  // interrupted
    // The sorted list runs in descending order; the files are taken in ascending order.
    std::vector<std::string> found;
    for (const FileListNode* node = list.first(); node; node = node->pNext) found.push_back(node->szPath);
    // for_each copies addFile, but the copy refers to the same `seen` and `files`.
    std::for_each(found.rbegin(), found.rend(), addFile);
  }
  if (missing) return std::nullopt;
  return files;
}

}  // namespace tessaro::cli
