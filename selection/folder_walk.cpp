#include "selection/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/abort_request.h"
#include "platform/errors.h"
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

struct Entries {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

// The regular files (also through symbolic links) and the real sub-folders of an open folder, each in
// name order so that walks are repeatable.
Entries ReadEntries(const DirHandle& dir) {
  Entries entries;
  while (dirent* e = ::readdir(dir.get())) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // The entry's type from the folder itself where the file system gives it: one stat less per file.
    bool folder = e->d_type == DT_DIR;
    bool regular = e->d_type == DT_REG;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st {};
      if (::fstatat(dir.fd(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      const bool link = S_ISLNK(st.st_mode);
      if (link && ::fstatat(dir.fd(), e->d_name, &st, 0) != 0) continue;
      folder = !link && S_ISDIR(st.st_mode);  // a link to a folder is never walked
      regular = S_ISREG(st.st_mode);
    }
    if (folder) {
      entries.folders.emplace_back(name);
      continue;
    }
    if (regular && !IsProgramTempFileName(name)) entries.files.emplace_back(name);
  }
  std::sort(entries.files.begin(), entries.files.end());
  std::sort(entries.folders.begin(), entries.folders.end());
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
  // False when AbortRequested stopped the walk.
  bool AddFile(const std::string& path) {
    if (walk_.filter) {
      FilterSet candidate;
      if (!GetFilterFromFile(walk_.window, path, candidate) || !MatchFilter(walk_.filter, &candidate)) return true;
    }
    if (FindPathInList(path, *walk_.list, walk_.sorted)) return true;
    FileListNode* node = AddPathToList(path, *walk_.list, walk_.sorted);
    if (!node) return true;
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
