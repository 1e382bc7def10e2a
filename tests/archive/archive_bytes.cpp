/*
 * Builds test archives by writing headers and data to a temporary file and reading its bytes back.
 */
#include "tests/archive/archive_bytes.h"

#include <zlib.h>

#include <cstdio>

#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace tessaro::test {

RawEntry PlainEntry(const std::string& name, const std::string& content, FileTime lastWrite) {
  RawEntry e;
  ArchiveEntryHeader& h = e.header;
  h.magic = ArchiveMagic;
  h.hostSystem = 2;
  h.lastWriteTime = h.creationTime = h.lastAccessTime = lastWrite;
  h.attributes = 0x80;
  h.crc32 = static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
  h.sourceSize = static_cast<uint32_t>(content.size());
  h.name = name;
  // The stored length includes a terminating zero: "a.txt" gives 6.
  h.nameLength = static_cast<uint32_t>(name.size() + 1);
  e.data = content;
  return e;
}

std::string ArchiveBytes(const std::vector<RawEntry>& entries, bool endMarker) {
  TempDir dir;
  const std::string path = dir.File("archive");
  {
    // The inner block ends the File before ReadFile opens the same path.
    File f;
    f.Open(path, File::Mode::Create);
    for (RawEntry e : entries) {
      // A storedSize other than zero is kept even if it disagrees with the data, so a test can
      // state a false size.
      if (e.header.storedSize == 0) e.header.storedSize = static_cast<uint32_t>(e.data.size());
      write_header(nullptr, f, e.header, HeaderLengthOf(e.header));
      f.Write(e.data.data(), e.data.size());
    }
    // The explicit length is needed because both marker bytes are zero.
    if (endMarker) f.Write("\0\0", 2);
  }
  return ReadFile(path);
}

}  // namespace tessaro::test
