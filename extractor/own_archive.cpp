/*
 * Lists the archive inside a self-extracting file and restores a chosen part of it. The listing
 * fills an OwnArchive, which the other two functions only read, so it has to succeed first.
 * Restoring filters the listed group by stored path and hands the result to decode, while the key
 * length comes from the cipher fields the listing noted.
 */
#include "extractor/own_archive.h"

#include <cerrno>
#include <unordered_set>

#include "archive/archive_extract.h"
#include "archive/archive_format.h"
#include "archive/extract_path.h"
#include "keys/key_ids.h"
#include "platform/errors.h"
#include "platform/report.h"
#include "resources/messages.h"

namespace tessaro {

int ListOwnArchive(UiSink* window, const std::string& path, uint32_t createFolder, OwnArchive* own,
                   const std::function<void(const ArchiveEntryRecord&)>& onEntry) {
  *own = OwnArchive();
  if (GetArchiveKind(path) != ArchiveKind::SelfExtractingArchive) {
    return ReportFailure(window, kMsgOpenRead, "ListArcFiles()", {Arg(path), Arg(static_cast<long>(ENOEXEC))});
  }
  const auto note = [&](const ArchiveEntryRecord& record) {
    own->encryptionType = record.encryptionType;
    own->cipherMode = record.cipherMode;
    own->cipherOrder = record.cipherOrder;
    own->compressed = record.compressionLabel == "ZIP";
    // Only ever set, never cleared, so one encrypted entry is enough; the reset at the start keeps
    // an earlier listing from showing through.
    if (record.encryptionType != 0) own->needsKey = true;
    if (onEntry) onEntry(record);
  };
  return ListArcFiles(window, {path}, createFolder, &own->listing, note);
}

int RestoreOwnArchive(ArchiveJob& job, const OwnArchive& own, const std::vector<std::string>& kept) {
  if (own.listing.groups.empty()) return 0;
  const std::unordered_set<std::string> wanted(kept.begin(), kept.end());
  std::vector<OutputGroup> groups{{own.listing.groups.front().szPath, {}}};
  for (const OutputInput& input : own.listing.groups.front().inputs) {
    // The skip count starts at 0 and is settled by ComputeSkipCounts once the group is complete.
    if (wanted.count(input.szPath)) groups.front().inputs.push_back({input.szPath, 0});
  }
  ComputeSkipCounts(job.createFolder, groups);
  return decode(job, groups.front());
}

uint32_t OwnKeyLength(const OwnArchive& own) {
  return KeyLengthOf(EntryKeyIdOf(own.encryptionType, own.cipherMode, own.cipherOrder));
}

}  // namespace tessaro
