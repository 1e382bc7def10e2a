#pragma once
// What the extractor does with its own file, on any system: it lists the archive that follows the
// program at the fixed offset and restores the entries the user kept. The same engine calls as the
// decryption job of the main program (ListArcFiles, decode).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_job.h"
#include "archive/archive_reader.h"

namespace tessaro {

class UiSink;

// What a listing found: every entry, the archive as one group, and the cipher of the last entry read
// (which fixes the key length) and whether any entry needs a key.
struct OwnArchive {
  ArchiveListing listing;
  uint8_t encryptionType = 0, cipherMode = 0, cipherOrder = 0;
  bool compressed = false;
  bool needsKey = false;
};

// Lists `path`, which must be a self-extracting archive: any other kind is no file of the extractor
// (2014 with "ListArcFiles()", errno ENOEXEC: nothing follows the program). Non-zero on success; 0 after a
// reported failure, which ends the extractor.
int ListOwnArchive(UiSink* window, const std::string& path, uint32_t createFolder, OwnArchive* own,
                   const std::function<void(const ArchiveEntryRecord&)>& onEntry);

// Restores the entries named in `kept` (as stored) with the skip counts of `createFolder`, computed
// over the kept entries. The result of decode.
int RestoreOwnArchive(ArchiveJob& job, const OwnArchive& own, const std::vector<std::string>& kept);

// The key length in bytes the archive's last entry asks for; 0 when no key is needed.
uint32_t OwnKeyLength(const OwnArchive& own);

}  // namespace tessaro
