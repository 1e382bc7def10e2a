/*
 * Builds a listing record from one entry header, keeping the raw values next to the texts, labels
 * and comparable time derived from them.
 */
#include "archive/entry_record.h"

#include <cstdio>

#include "archive/archive_labels.h"
#include "platform/file_time_text.h"

namespace tessaro {

ArchiveEntryRecord MakeEntryRecord(const ArchiveEntryHeader& header) {
  ArchiveEntryRecord r;
  r.szName = header.name;
  r.sourceSize = header.sourceSize;
  r.storedSize = header.storedSize;
  r.crc32 = header.crc32;
  char crc[16];
  // Eight digits and the terminator need 9 bytes; leading zeros are kept, so 0x1A2B becomes
  // 00001A2B.
  std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(header.crc32));
  r.szCrc = crc;
  r.encryptionLabel = EncryptionLabel(header.encryptionType, header.cipherMode);
  r.compressionLabel = CompressionLabel(header.compressionType);
  r.lastWriteTime = header.lastWriteTime;
  r.szDateTime = DateTimeText(header.lastWriteTime);
  r.timeValue = ComparableTimeValue(header.lastWriteTime);
  r.encryptionType = header.encryptionType;
  r.cipherMode = header.cipherMode;
  r.cipherOrder = header.cipherOrder;
  return r;
}

}  // namespace tessaro
