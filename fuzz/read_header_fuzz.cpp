// libFuzzer target for the entry-header reader. The first input byte picks the kind of file (archive,
// self-extracting archive, legacy file); the rest is read as a run of headers until the end marker or
// the first failure. Every header that is accepted must be consistent with its own length, and turning
// it into an entry record must work for any field values. Messages go nowhere: the owner is null and
// no log writer is installed.

#include <cstddef>
#include <cstdint>
#include <span>

#include "archive/archive_format.h"
#include "archive/byte_reader.h"
#include "archive/entry_record.h"

namespace {

constexpr tessaro::ArchiveKind kKinds[] = {
    tessaro::ArchiveKind::PlainArchive,
    tessaro::ArchiveKind::SelfExtractingArchive,
    tessaro::ArchiveKind::LegacyFile,
};

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const tessaro::ArchiveKind kind = kKinds[data[0] % 3];
  tessaro::MemoryByteReader in(std::span<const uint8_t>(data + 1, size - 1));
  tessaro::ArchiveEntryHeader header;
  uint32_t length = 0;
  while (tessaro::read_header(nullptr, in, &header, &length, kind)) {
    Check(header.name.size() <= header.nameLength);
    if (kind == tessaro::ArchiveKind::LegacyFile) {
      Check(length <= 255 && header.nameLength + 24 <= length);
    } else {
      Check(length <= 0xFFFF && tessaro::HeaderLengthOf(header) <= length);
      Check(header.extra.size() == header.extraLength);
    }
    Check(in.position() <= size - 1);
    const tessaro::ArchiveEntryRecord record = tessaro::MakeEntryRecord(header);
    Check(record.szCrc.size() == 8);
  }
  return 0;
}
