/*
 * Determines a file's kind, opens it at its first entry and walks from header to header, seeking
 * over the stored data between them, so a listing needs no key. Both listing functions go through
 * OpenArchiveAtFirstEntry, then alternate read_header and skip. LastErrorCode is shared with the
 * callers: where a function returns zero, it separates a file of unknown kind from a failure
 * already reported.
 */
#include "archive/archive_reader.h"

#include <cerrno>

#include "archive/extract_path.h"
#include "platform/abort_request.h"
#include "platform/errors.h"
#include "platform/job_controls.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/ui_sink.h"
#include "resources/messages.h"
#include "selection/file_list.h"

namespace tessaro {
// The legacy check runs only when the archive check finds nothing. For an archive `legacyFlags` is
// left untouched, so a caller that reads it afterwards must initialise it.
ArchiveKind ClassifyEncryptedFile(const std::string& path, int* legacyFlags) {
  const ArchiveKind kind = GetArchiveKind(path);
  if (kind != ArchiveKind::NotAnArchive) return kind;
  const int flags = CheckForFileKSV32(path);
  if (legacyFlags) *legacyFlags = flags;
  return flags != 0 ? ArchiveKind::LegacyFile : ArchiveKind::NotAnArchive;
}

OpenArchiveResult OpenArchiveAtFirstEntry(UiSink* window, std::string_view operation, const std::string& path,
                                          OpenArchive* archive) {
  int legacyFlags = 0;
  archive->kind = ClassifyEncryptedFile(path, &legacyFlags);
  if (archive->kind == ArchiveKind::NotAnArchive) {
    // Clears any older error, which a caller would otherwise take for a failure of this file.
    LastErrorCode = 0;
    return OpenArchiveResult::NotAnArchive;
  }
  if (!archive->file.Open(path, File::Mode::Read)) {
    ReportFailure(window, kMsgOpenRead, operation, {Arg(path), Arg(static_cast<long>(errno))});
    return OpenArchiveResult::Failed;
  }
  archive->firstEntry = FirstEntryOffset(archive->kind, legacyFlags);
  // A freshly opened file already stands at offset 0, so only a later first entry needs a seek.
  if (archive->firstEntry != 0 && !archive->file.Seek(archive->firstEntry)) {
    const long err = archive->file.error();
    const unsigned long position = static_cast<unsigned long>(archive->firstEntry);
    if (archive->kind == ArchiveKind::SelfExtractingArchive) {
      ShowFailure(window, kMsgSeek, operation, {Arg(position), Arg(err)});
    } else {
      ReportFailure(window, kMsgSeek, operation, {Arg(position), Arg(err)});
    }
    return OpenArchiveResult::Failed;
  }
  return OpenArchiveResult::Opened;
}

int skip(UiSink* window, File& file, uint64_t count) {
  // The seek target is absolute: at position 100, a count of 50 leads to 150.
  const auto position = file.Tell();
  if (!position || !file.Seek(*position + count)) {
    return ReportFailure(window, kMsgSeek, "skip()",
                         {Arg(static_cast<unsigned long>(count)), Arg(static_cast<long>(errno))});
  }
  return 1;
}

int GetArcFiles(UiSink* window, ArchiveEntryList& list, const std::string& path) {
  OpenArchive archive;
  if (OpenArchiveAtFirstEntry(window, "GetArcFiles()", path, &archive) != OpenArchiveResult::Opened) return 0;
  ArchiveEntryHeader header;
  while (read_header(window, archive.file, &header, nullptr, archive.kind)) {
    list.Add(MakeEntryRecord(header));
    if (!skip(window, archive.file, header.storedSize)) return 0;
  }
  // read_header returns zero at the end marker as well as on a damaged header; LastErrorCode tells
  // the two apart.
  return LastErrorCode == 0 ? 1 : 0;
}

int ListArcFiles(UiSink* window, const std::vector<std::string>& archives, uint32_t createFolder,
                 ArchiveListing* listing, const std::function<void(const ArchiveEntryRecord&)>& onEntry) {
  listing->entries.Clear();
  listing->groups.clear();
  uint64_t read = 0;
  for (const std::string& path : archives) {
    if (window) window->SetControlText(2186, FindFileName(path));
    OpenArchive archive;
    if (OpenArchiveAtFirstEntry(window, "ListArcFiles()", path, &archive) != OpenArchiveResult::Opened) return 0;
    OutputGroup group{path, {}};
    ArchiveEntryHeader header;
    while (read_header(window, archive.file, &header, nullptr, archive.kind)) {
      listing->entries.Add(MakeEntryRecord(header));
      // The 0 is a placeholder until ComputeSkipCounts runs over the finished groups.
      group.inputs.push_back({header.name, 0});
      ++read;
      if (window) window->SetControlText(kFileCountControl, FormatText("Reading, %lu file(s) read ", {Arg(read)}));
      if (!skip(window, archive.file, header.storedSize)) return 0;
    }
    if (LastErrorCode != 0) return 0;
    // An archive gets its group only once it was read to its end; after a failure, entries already
    // read from it stay in `entries` without a group.
    listing->groups.push_back(std::move(group));
  }
  ComputeSkipCounts(createFolder, listing->groups);

  const uint64_t total = listing->entries.size();
  // The records are handed out in a second pass, after every archive was read, so `onEntry` never
  // sees part of a listing that failed.
  uint64_t added = 0;
  uint64_t bytes = 0;
  for (const ArchiveEntryRecord& record : listing->entries) {
    if (onEntry) onEntry(record);
    ++added;
    bytes += record.sourceSize;
    // With 120 entries this runs at 50 and 100; the final counts are shown after the loop.
    if (added % 50 == 0 && window) {
      window->SetControlText(kFileCountControl, FormatText("Adding, %lu of %lu files ", {Arg(added), Arg(total)}));
      window->SetControlText(kByteCountControl, FormatText("%s bytes ", {Arg(std::to_string(bytes))}));
      PumpMessages(window);
    }
  }
  if (window) {
    window->SetControlText(kFileCountControl, FormatText("%lu file(s) ", {Arg(total)}));
    window->SetControlText(kByteCountControl, FormatText("%s bytes ", {Arg(std::to_string(bytes))}));
  }
  SelectedFileCount = total;
  SelectedByteCount = bytes;
  LastErrorCode = 0;
  return 1;
}

}  // namespace tessaro
