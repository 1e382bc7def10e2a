/*
 * Keeps each list in two structures at once: the linked chain that callers walk, and an index from
 * path to node that answers look-ups. Insert, Erase and Clear keep both and the count in step. The
 * index keys are views into the nodes' own path strings, so a node has to leave the index before
 * it is freed. AddPathToList builds a node from the file system and hands it to Insert; removal by
 * path goes through Find and Erase.
 */
#include "selection/file_list.h"

#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/file_time_text.h"
#include "selection/file_type_name.h"

namespace tessaro {

std::atomic<uint64_t> SelectedFileCount{0};
std::atomic<uint64_t> SelectedByteCount{0};

namespace {

constexpr size_t kMaxTypeLength = 79;

// Both forms are ten characters wide, so the texts line up: 1536 gives six blanks and "1536", and
// the largest 32-bit size fills all ten places.
std::string SizeText(uint64_t size) {
  if (size > 0xFFFFFFFFull) return "    > 4 GB";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%10u", static_cast<unsigned>(size));
  return buf;
}

}  // namespace

int ComparePaths(std::string_view a, std::string_view b) {
  const int bytes = a.compare(b);
  if (bytes == 0) return 0;
  // The C locales collate in byte order (code-point order for UTF-8): no need for strcoll.
  const char* collation = std::setlocale(LC_COLLATE, nullptr);
  // setlocale with a null name just queries the setting. The "C." prefix covers names such as
  // "C.UTF-8".
  if (!collation || std::strcmp(collation, "C") == 0 || std::strcmp(collation, "POSIX") == 0 ||
      std::strncmp(collation, "C.", 2) == 0) {
    return bytes < 0 ? -1 : 1;
  }
  // strcoll needs terminated strings; the buffers keep their capacity between calls.
  thread_local std::string sa, sb;
  sa.assign(a);
  sb.assign(b);
  const int c = std::strcoll(sa.c_str(), sb.c_str());
  if (c != 0) return c < 0 ? -1 : 1;
  // Different paths that the locale ranks equal fall back to byte order; returning 0 here would
  // make the index treat them as one path.
  return bytes < 0 ? -1 : 1;
}

FileListNode* FileList::Find(std::string_view path) const {
  auto [lo, hi] = index_.equal_range(path);
  if (lo == hi) return nullptr;
  // Several nodes share a path only in an unsorted list, where the newest stands first.
  return std::prev(hi)->second;
}

FileListNode* FileList::Insert(std::unique_ptr<FileListNode> owned, bool sorted) {
  FileListNode* node = owned.release();
  FileListNode* before = nullptr;  // the node that will precede `node` in the list
  if (sorted) {
    // Descending order: the predecessor is the smallest path greater than the new one.
    auto above = index_.upper_bound(node->szPath);
    // With "/a/3" and "/a/1" listed, "/a/2" finds "/a/3" and is linked behind it. A path greater
    // than all others finds nothing and becomes the first node.
    if (above != index_.end()) before = above->second;
  }
  if (before) {
    node->prev_ = before;
    node->pNext = before->pNext;
    before->pNext = node;
  } else {
    node->pNext = first_;
    first_ = node;
  }
  if (node->pNext) node->pNext->prev_ = node;
  // The key views the node's own string, so it lives as long as the node. An equal key goes behind
  // those already there, which is why Find takes the last of a range as the newest.
  index_.emplace(std::string_view(node->szPath), node);
  ++count_;
  return node;
}

FileListNode* FileList::Erase(FileListNode* node) {
  auto [lo, hi] = index_.equal_range(node->szPath);
  for (auto it = lo; it != hi; ++it) {
    // Nodes of an unsorted list may share a path, so the entry is picked by node address, not by
    // key.
    if (it->second == node) {
      index_.erase(it);
      break;
    }
  }
  FileListNode* next = node->pNext;
  if (node->prev_) {
    node->prev_->pNext = next;
  } else {
    first_ = next;
  }
  if (next) next->prev_ = node->prev_;
  delete node;
  --count_;
  return next;
}

void FileList::EraseFrom(FileListNode* node) {
  while (node) node = Erase(node);
}

void FileList::Clear() {
  // Goes first, because the keys point into the strings that the loop frees.
  index_.clear();
  for (FileListNode* node = first_; node;) {
    FileListNode* next = node->pNext;
    delete node;
    node = next;
  }
  first_ = nullptr;
  count_ = 0;
}

void CountShownNode(const FileListNode& node) {
  ++SelectedFileCount;
  SelectedByteCount += node.dwSize;
}

std::unique_ptr<FileListNode> AllocateFileListNode(const std::string& path) {
  if (path.empty()) return nullptr;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  auto node = std::make_unique<FileListNode>();
  node->szPath = path;
  std::string type = FileTypeName(path);
  if (type.size() > kMaxTypeLength) type.resize(kMaxTypeLength);
  node->szType = std::move(type);
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  // The number is capped but the text is made from the full size: 5 GiB gives 0xFFFFFFFF here and
  // "> 4 GB" below.
  node->dwSize = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
  node->szSize = SizeText(size);
#ifdef _WIN32
  const FileTime modified = FileTimeFromUnix(st.st_mtime);
#else
  const FileTime modified = FileTimeFromTimespec(st.st_mtim);
#endif
  node->szModified = DateTimeText(modified);
  node->tModified = ComparableTimeValue(modified);
  return node;
}

FileListNode* AddPathToList(const std::string& path, FileList& list, bool sorted) {
  if (sorted) {
    // Meets Insert's rule that a sorted path is not listed yet. The listed node comes back as it
    // is, without a fresh look at the file's size or time.
    if (FileListNode* listed = list.Find(path)) return listed;
  }
  std::unique_ptr<FileListNode> node = AllocateFileListNode(path);
  if (!node) return nullptr;
  return list.Insert(std::move(node), sorted);
}

FileListNode* FindPathInList(std::string_view path, const FileList& list, bool /*sorted*/) {
  // The index answers both orders: one node per path when sorted, the newest first when not.
  return list.Find(path);
}

int RemovePathFromList(std::string_view path, FileList& list, bool sorted) {
  FileListNode* node = FindPathInList(path, list, sorted);
  if (!node) return 0;
  // Removes one node per call; if an unsorted list repeats the path, the newest goes and the older
  // ones stay.
  list.Erase(node);
  return 1;
}

void FreeFileList(FileList& list) { list.Clear(); }

size_t CountFileList(const FileList& list) { return list.size(); }

}  // namespace tessaro
