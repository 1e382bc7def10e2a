#pragma once
// Reading archives: opening one at its first entry, listing its entries, and moving over entry data.
// Kinds 1 and 2 and legacy files alike.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"
#include "archive/entry_list.h"
#include "archive/output_group.h"
#include "platform/file.h"

namespace tessaro {

class UiSink;

// An archive open for reading, positioned at its first entry.
struct OpenArchive {
  File file;
  ArchiveKind kind = ArchiveKind::NotAnArchive;
  uint64_t firstEntry = 0;
};

// The kind of `path`: an archive, a self-extracting archive, a legacy (KSV32) file, or none of them (also
// when it cannot be read). `legacyFlags` (may be null) gets CheckForFileKSV32's result for a file that is
// not an archive. Reports nothing.
ArchiveKind ClassifyEncryptedFile(const std::string& path, int* legacyFlags = nullptr);

enum class OpenArchiveResult { Opened, NotAnArchive, Failed };

// Determines the kind of `path` (archive, self-extracting archive, legacy file), opens it and seeks to
// its first entry. NotAnArchive reports nothing and leaves LastErrorCode 0. Failed reports with
// `operation` as caption: 2014 when it cannot be opened, 2012 when the seek fails (shown but not logged
// for the self-extracting offset, logged and shown for the legacy one).
OpenArchiveResult OpenArchiveAtFirstEntry(UiSink* window, std::string_view operation, const std::string& path,
                                          OpenArchive* archive);

// Moves the position of `file` forward by `count` bytes. Non-zero on success; 2012 with "skip()" and the
// count, logged and shown.
int skip(UiSink* window, File& file, uint64_t count);

// Reads every header of the archive at `path` into `list`, moving over each entry's data. Non-zero when
// the end marker was reached; 0 for a file of no known kind (LastErrorCode 0, nothing reported) and
// after a reported failure (2014, 2012, or the header reader's 2007, 2008, 2550): the entries read
// before a damaged header stay in `list`.
int GetArcFiles(UiSink* window, ArchiveEntryList& list, const std::string& path);

// What a listing of several archives produces: every entry record in the order read, and per archive a
// group holding its path and all its entry names with their skip counts for the folder mode.
struct ArchiveListing {
  ArchiveEntryList entries;
  std::vector<OutputGroup> groups;
};

// Lists `archives` in order into `listing` (emptied first), computes the skip counts for `createFolder`
// and hands every record to `onEntry` (may be empty), showing the counts in the window's controls 2188
// and 2189 and letting it process messages every 50 entries. Stores the number of entries and their
// total source size in SelectedFileCount and SelectedByteCount. Non-zero on success; 0 when a file is
// of no known kind (nothing reported) or after a reported failure, which ends the listing.
int ListArcFiles(UiSink* window, const std::vector<std::string>& archives, uint32_t createFolder,
                 ArchiveListing* listing, const std::function<void(const ArchiveEntryRecord&)>& onEntry);

}  // namespace tessaro
