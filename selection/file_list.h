#pragma once
// The selected files of a wizard or of the mail dialog: nodes with their display texts, kept either in
// descending path order without duplicates (sorted) or newest first (unsorted).
//
// The list is singly linked through pNext, in the order the user sees. Behind it an ordered index of
// the paths keeps insertion, look-up and removal at O(log n), so selections of hundreds of thousands of
// files stay fast; the order and the no-duplicates rule are those of a plain walk along the links.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tessaro {

struct FileListNode {
  std::string szPath;      // full path of the file
  uint32_t dwSize = 0;     // size in bytes; 0xFFFFFFFF for files of 4 GiB or more
  std::string szSize;      // "%10u" of dwSize, "    > 4 GB" for 4 GiB or more
  uint32_t tModified = 0;  // last-write time as seconds since 1970 from its UTC calendar fields
  std::string szModified;  // "%10s  %8s" of the last-write date and time texts
  std::string szType;      // type name, at most 79 characters
  FileListNode* pNext = nullptr;
  // szPath must not change while the node is listed: the list's index refers to it.

 private:
  friend class FileList;
  FileListNode* prev_ = nullptr;
};

// Strict order of paths: the locale's case-sensitive collation, byte order between paths it ranks
// equal, so that only identical paths are equal.
int ComparePaths(std::string_view a, std::string_view b);

// Owns its nodes: removing a path frees its node, destroying the list frees all of them.
class FileList {
 public:
  FileList() = default;
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;
  ~FileList() { Clear(); }

  FileListNode* first() const { return first_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Sorted: the node listed under `path`, else nullptr. Unsorted: the first node in list order.
  FileListNode* Find(std::string_view path) const;
  // Links `node` in: sorted at its place in descending order (the caller made sure the path is not
  // listed yet), unsorted at the front. Returns the node.
  FileListNode* Insert(std::unique_ptr<FileListNode> node, bool sorted);
  // Unlinks and frees `node`; returns the node that followed it.
  FileListNode* Erase(FileListNode* node);
  // Frees `node` and every node behind it.
  void EraseFrom(FileListNode* node);
  void Clear();

 private:
  struct PathLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return ComparePaths(a, b) < 0; }
  };
  // Path -> nodes with that path, in the order they were inserted (unsorted lists may repeat a path).
  std::multimap<std::string_view, FileListNode*, PathLess> index_;
  FileListNode* first_ = nullptr;
  size_t count_ = 0;
};

// Number and total size of the files shown in the active wizard's list view: set to zero when a list
// view is rebuilt, raised for each node an adder shows (CountShownNode), lowered by the wizards.
extern std::atomic<uint64_t> SelectedFileCount;
extern std::atomic<uint64_t> SelectedByteCount;

// What an adder calls for each node it shows as a row.
void CountShownNode(const FileListNode& node);

// The list view that mirrors a list; the GUI's wizard pages and mail dialog implement it.
class FileListView {
 public:
  virtual ~FileListView() = default;
  // AddNodeToListView: shows `node` as a new top row and calls CountShownNode. An adder that refuses
  // the node (the decryption wizard's, for a file that is no archive) removes it from its list instead.
  virtual void AddNodeToListView(FileListNode* node) = 0;
  virtual void DeleteAllRows() = 0;
  // The progress bar beside the list view.
  virtual void SetProgressRange(uint64_t upper) = 0;
  virtual void StepProgress() = 0;
  virtual void ResetProgress() = 0;
  // Gives the focus mark to the first row.
  virtual void FocusFirstRow() = 0;
};

// A node for the existing file `path` with its size, time and type texts; nullptr for an empty path
// or a file that is not found.
std::unique_ptr<FileListNode> AllocateFileListNode(const std::string& path);

// Sorted: the node already listed under `path`, else a new node inserted at its place. Unsorted: a new
// node at the front. nullptr when the node cannot be made.
FileListNode* AddPathToList(const std::string& path, FileList& list, bool sorted);
FileListNode* FindPathInList(std::string_view path, const FileList& list, bool sorted);
// 1 when a node was unlinked and freed, 0 when `path` is not listed.
int RemovePathFromList(std::string_view path, FileList& list, bool sorted);
void FreeFileList(FileList& list);
size_t CountFileList(const FileList& list);

}  // namespace tessaro
