#pragma once
// Replacing and copying whole files. A replaced file is written beside itself under a unique name and
// renamed into place when complete, so a write that fails half-way leaves the old content intact.

#include <sys/types.h>

#include <string>

#include "platform/file.h"
#include "platform/temp_file.h"

namespace tessaro {

// What replacing does with a symbolic link at the destination.
enum class LinkAtDestination {
  ReplaceTarget,  // the file the link points to gets the new content; the link stays
  ReplaceLink,    // the link itself gives way to the new file; what it points to is left alone
};

// The new content of `destination`: Commit() puts it in place; dropped without Commit() it is deleted
// and the destination stays as it was. A symbolic link is replaced at its target unless told
// otherwise; an existing file keeps its permissions, a new one (or one in place of a link) gets
// `newFileMode`.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // False with errno set when the file beside the destination cannot be made.
  // With `keepOldMode` false the finished file gets `newFileMode` even where it replaces another
  // (key material stays private whatever the old file allowed).
  bool Open(const std::string& destination, mode_t newFileMode, bool keepOldMode = true,
            LinkAtDestination links = LinkAtDestination::ReplaceTarget);
  File& file() { return file_; }
  // The unique name beside the destination (for messages); empty once committed or dropped.
  const std::string& temporaryPath() const { return temp_.path(); }
  // Flushes, closes and renames over the destination. False with errno set; nothing is left behind.
  // With `flushNewFile` false a file that replaces nothing is renamed into place without the flush
  // (callers that place many new files flush their file system once at the end); a file that
  // replaces another is always flushed first, so the old content survives a crash.
  bool Commit(bool flushNewFile = true);

 private:
  bool Fail();
  std::string target_;
  mode_t mode_ = 0600;
  bool replaces_ = false;
  TempFilePath temp_;
  File file_;
};

// Appends the content of `source` to the open file `to`. False with errno set (ENOENT: no source).
bool CopyFileContents(const std::string& source, File& to);

// Makes `destination` a copy of `source` through a ReplacementFile (a new file gets 0600). False with
// errno set; the destination is then unchanged.
bool CopyFileOver(const std::string& source, const std::string& destination);

// A new file built under a unique name (mode 0600) in the open `folder` and put in place of `name`
// there when complete, never through a link: a link at the name is replaced as a link. Dropped
// without Commit() it is overwritten with zeros (it may hold plaintext) and deleted, and the name
// stays as it was. The folder must stay open as long.
class FileInFolder {
 public:
  FileInFolder() = default;
  FileInFolder(const FileInFolder&) = delete;
  FileInFolder& operator=(const FileInFolder&) = delete;
  ~FileInFolder();

  // False with errno set when the file cannot be made.
  bool Open(const File& folder, const std::string& name);
  File& file() { return file_; }
  // The unique name in the folder (for messages); empty once committed or dropped.
  const std::string& temporaryName() const { return temporary_; }
  // A replaced regular file keeps its permissions and is flushed first; anything else gets
  // `newFileMode`, and a new file is flushed only with `flushNewFile`. Then the file is closed and
  // renamed over the name. False with errno set; the file is then deleted and the name unchanged.
  bool Commit(mode_t newFileMode, bool flushNewFile);

 private:
  void Drop();
  int folder_ = -1;
  std::string name_;
  std::string temporary_;
  File file_;
};

}  // namespace tessaro
