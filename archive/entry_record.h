#pragma once
// The entry record: what a listing shows of one entry header.

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/archive_format.h"

namespace tessaro {

struct ArchiveEntryRecord {
  std::string szName;  // the name as stored; AnsiNameToUtf8 (archive/ansi_text.h) gives the text to show
  uint32_t sourceSize = 0;
  uint32_t storedSize = 0;
  uint32_t crc32 = 0;
  std::string szCrc;                  // "%08X" of crc32
  std::string_view encryptionLabel;   // EncryptionLabel (archive/archive_labels.h)
  std::string_view compressionLabel;  // CompressionLabel
  FileTime lastWriteTime = 0;
  std::string szDateTime;  // DateTimeText(lastWriteTime)
  uint32_t timeValue = 0;  // ComparableTimeValue(lastWriteTime)
  // The header's cipher codes, which say what key the entry needs (EntryKeyIdOf, settings/key_ids.h).
  uint8_t encryptionType = 0;
  uint8_t cipherMode = 0;
  uint8_t cipherOrder = 0;
};

ArchiveEntryRecord MakeEntryRecord(const ArchiveEntryHeader& header);

}  // namespace tessaro
