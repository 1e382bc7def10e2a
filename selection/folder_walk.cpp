#include "selection/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/abort_request.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "selection/filter.h"

namespace tessaro {
namespace {

// A folder opened for reading its entries; closed on every path.
class DirHandle {
 public:
  explicit DirHandle(int fd) : dir_(fd >= 0 ? ::fdopendir(fd) : nullptr) {
    if (fd >= 0 && !dir_) ::close(fd);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  ~DirHandle() {
    if (dir_) ::closedir(dir_);
  }
  DIR* get() const { return dir_; }
  int fd() const { return ::dirfd(dir_); }

 private:
  DIR* dir_;
};

// An entry the walk leaves out, with the line that says why.
struct Skipped {
  std::string name;
  int message;            // kMsgLinkNotFollowed or kMsgNotRegularSkipped
  std::string_view kind;  // what the entry is, for kMsgNotRegularSkipped
};

struct Entries {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::vector<Skipped> skipped;
};

// The regular files and the real sub-folders of an open folder, each in name order so that walks are
// repeatable. Symbolic links are not followed (a link to a file would let a job read or wipe what
// lies elsewhere, a link to a folder could lead back up the tree); pipes, sockets and devices are
// left out, since reading them blocks or never ends.
Entries ReadEntries(const DirHandle& dir) {
  Entries entries;
  while (dirent* e = ::readdir(dir.get())) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // Folders and regular files are told by the folder listing itself where the file system gives
    // the type: one stat less per file. Everything else is looked at without following links.
    if (e->d_type == DT_DIR) {
      entries.folders.emplace_back(name);
      continue;
    }
    if (e->d_type == DT_REG) {
      if (!IsProgramTempFileName(name)) entries.files.emplace_back(name);
      continue;
    }
    struct stat st {};
    if (::fstatat(dir.fd(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      entries.folders.emplace_back(name);
    } else if (S_ISREG(st.st_mode)) {
      if (!IsProgramTempFileName(name)) entries.files.emplace_back(name);
    } else if (S_ISLNK(st.st_mode)) {
      entries.skipped.push_back({std::string(name), kMsgLinkNotFollowed, {}});
    } else {
      entries.skipped.push_back({std::string(name), kMsgNotRegularSkipped, FileKindName(st.st_mode)});
    }
  }
  std::sort(entries.files.begin(), entries.files.end());
  std::sort(entries.folders.begin(), entries.folders.end());
  std::sort(entries.skipped.begin(), entries.skipped.end(),
            [](const Skipped& a, const Skipped& b) { return a.name < b.name; });
  return entries;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

class Walker {
 public:
  explicit Walker(FolderWalk& walk) : walk_(walk) {}

  // False when AbortRequested stopped the walk.
  bool Walk(int dirFd, const std::string& folder) {
    DirHandle dir(dirFd);
    if (!dir.get()) return true;  // an unreadable folder adds nothing
    const Entries entries = ReadEntries(dir);
    for (const Skipped& skipped : entries.skipped) ReportSkipped(JoinPath(folder, skipped.name), skipped);
    for (const std::string& name : entries.files) {
      if (!AddFile(JoinPath(folder, name))) return false;
      PumpMessages(walk_.window);
      if (AbortRequested) return false;
    }
    for (const std::string& name : entries.folders) {
      if (name[0] == '.') continue;
      PumpMessages(walk_.window);
      if (AbortRequested) return false;
      const int sub = ::openat(dir.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (!Walk(sub, JoinPath(folder, name))) return false;
    }
    return true;
  }

 private:
  // A link is only mentioned; a pipe, socket or device is a problem of the selection.
  void ReportSkipped(const std::string& path, const Skipped& skipped) {
    if (!walk_.window) return;
    if (skipped.message == kMsgLinkNotFollowed) {
      walk_.window->AppendProgressLine(FormatMessage(kMsgLinkNotFollowed, {Arg(path)}));
    } else {
      walk_.window->AppendProblemLine(FormatMessage(kMsgNotRegularSkipped, {Arg(path), Arg(skipped.kind)}));
    }
  }

  // False when AbortRequested stopped the walk.
  bool AddFile(const std::string& path) {
    if (walk_.filter) {
      FilterSet candidate;
      if (!GetFilterFromFile(walk_.window, path, candidate) || !MatchFilter(walk_.filter, &candidate)) return true;
    }
    if (FindPathInList(path, *walk_.list, walk_.sorted)) return true;
    FileListNode* node = AddPathToList(path, *walk_.list, walk_.sorted);
    if (!node) {
      // A path beyond the system's limit cannot be opened by any job: say so rather than drop it.
      if (errno == ENAMETOOLONG && walk_.window)
        walk_.window->AppendProblemLine(FormatMessage(kMsgPathTooLong, {Arg(path), Arg(PATH_MAX - 1)}));
      return true;
    }
    if (walk_.view) walk_.view->AddNodeToListView(node);
    // Status texts only every few files keep large walks fast.
    const uint64_t every = walk_.filter ? 10 : 20;
    if (SelectedFileCount % every == 0) {
      RefreshStatus();
      PumpMessages(walk_.window);
      if (AbortRequested) return false;
    }
    return true;
  }

  void RefreshStatus() {
    if (!walk_.window) return;
    walk_.window->SetControlText(2188, FormatText("Reading, %lu file(s) read ", {Arg(SelectedFileCount.load())}));
    walk_.window->SetControlText(2189, FormatText("%s bytes ", {Arg(std::to_string(SelectedByteCount.load()))}));
  }

  FolderWalk& walk_;
};

bool IsTempNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

bool IsProgramTempFileName(std::string_view name) {
  if (name.size() == 13 && name.substr(9) == ".txt") name = name.substr(0, 9);
  if (name.size() != 9 || name.substr(0, 3) != "ksv") return false;
  return std::all_of(name.begin() + 3, name.end(), IsTempNameChar);
}

int AddFolderToList(FolderWalk& walk) {
  if (!walk.list) return 1;
  const int fd = ::open(walk.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return Walker(walk).Walk(fd, walk.folder) ? 1 : 0;
}

}  // namespace tessaro
