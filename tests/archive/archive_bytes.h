#pragma once
// Archives built byte by byte for the reader's tests and the fuzz seeds: entries with given headers and
// data, written with the format's own header codec.

#include <string>
#include <vector>

#include "archive/archive_format.h"

namespace tessaro::test {

struct RawEntry {
  ArchiveEntryHeader header;
  std::string data;  // exactly what follows the header; storedSize is taken from it unless set
};

// A stored, unencrypted entry of `name` holding `content`.
RawEntry PlainEntry(const std::string& name, const std::string& content, FileTime lastWrite = 0);

// The bytes of an archive: each entry's header and data, then the end marker (unless `endMarker` is
// false).
std::string ArchiveBytes(const std::vector<RawEntry>& entries, bool endMarker = true);

}  // namespace tessaro::test
