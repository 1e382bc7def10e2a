#pragma once
// The archive file format: kinds of file, the entry header and its codec.
//
// An archive (kinds 1 and 2) is a sequence of entries, each a header followed by `storedSize` bytes of
// entry data, closed by an end marker of two zero bytes. A header is a 2-byte length L, a 1-byte sum of
// the L header-data bytes, then the header data: 64 fixed bytes (little-endian fields), the
// zero-terminated name and the extra bytes. Legacy KSV32 files (kind 3, read only) frame their entries
// with a 1-byte length and a 5-byte marker such as "-DES-".

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/byte_reader.h"
#include "platform/file.h"
#include "platform/file_time.h"

namespace tessaro {

class UiSink;

inline constexpr uint32_t ArchiveMagic = 0x10071937;
// Size of the extractor program in front of a self-extracting archive.
inline constexpr uint32_t SfxStubSize = 174592;
// Where the entries of a legacy self-extracting file start.
inline constexpr uint32_t LegacySfxOffset = 20220;
// Size of the fixed part of the header data, before the name.
inline constexpr uint32_t kHeaderFixedSize = 64;

enum class ArchiveKind : uint8_t {
  NotAnArchive = 0,
  PlainArchive = 1,
  SelfExtractingArchive = 2,
  LegacyFile = 3,
};

// Results of CheckForFileKSV32: the marker found, plus kLegacySfx when found at LegacySfxOffset.
inline constexpr int kLegacyDes = 1;   // "-DES-"
inline constexpr int kLegacyDes2 = 2;  // "-DE2-"
inline constexpr int kLegacyDes3 = 4;  // "-DE3-"
inline constexpr int kLegacyXor = 8;   // "-SRT-"
inline constexpr int kLegacySfx = 16;

// One entry header in memory. Filled by read_header or by the writer; owns its name and extra bytes.
struct ArchiveEntryHeader {
  uint32_t magic = 0;
  uint8_t reserved1 = 0;   // header byte 4
  uint8_t hostSystem = 0;  // 1 Windows 95/98, 2 Windows NT; informational
  uint16_t reserved2 = 0;  // header bytes 6-7
  uint8_t encryptionType = 0;
  uint8_t compressionType = 0;
  uint8_t cipherOrder = 0;  // Triple DES: 0 EDE, 1 EEE
  uint8_t cipherMode = 0;   // 0 ECB, 1 CBC
  FileTime lastAccessTime = 0;
  FileTime creationTime = 0;
  FileTime lastWriteTime = 0;
  uint32_t attributes = 0;
  uint32_t crc32 = 0;
  uint32_t storedSize = 0;
  uint32_t sourceSize = 0;
  uint32_t nameLength = 0;   // bytes of the name on disk, terminating zero included
  uint32_t extraLength = 0;  // bytes of extra data on disk
  std::array<uint8_t, 8> iv{};
  std::string name;            // the stored bytes up to the terminating zero
  std::vector<uint8_t> extra;  // opaque, kept when an entry is copied

  bool operator==(const ArchiveEntryHeader&) const = default;
};

// L for a header: the fixed part, the name and the extra bytes.
uint32_t HeaderLengthOf(const ArchiveEntryHeader& header);

// The 8-bit sum of the bytes.
uint8_t calc_headersum(std::span<const uint8_t> bytes);

// Writes length, sum and the L header-data bytes built from `header` at the file's position.
// `headerLength` must hold the fixed part, `nameLength` and `extraLength` and fit in 16 bits.
// Non-zero on success; failures are logged and shown: 2008, 2001 (with 1 for the length and sum
// bytes, with L for the header data or an L that cannot hold the header).
int write_header(UiSink* owner, File& file, const ArchiveEntryHeader& header, uint32_t headerLength);

// Reads the next header of an archive (kinds 1 and 2) or of a legacy file (kind 3) into `*header` and
// its length into `*headerLength`. Non-zero when a header was read; 0 with LastErrorCode 0 at the end
// marker; 0 with a logged and shown message on failure: 2007 (short or failed read), 2008 (no memory),
// 2550 (damaged header). A header whose fields do not fit its own length, or a legacy header without a
// known marker, counts as damaged: 2550 with the stored sum byte, the same answer as a wrong sum, since
// either way the bytes are not a header this program wrote. No byte outside the header data is read.
// `header` is reset first, so it never keeps parts of an earlier entry.
int read_header(UiSink* owner, ByteReader& in, ArchiveEntryHeader* header, uint32_t* headerLength, ArchiveKind kind);
int read_header(UiSink* owner, File& file, ArchiveEntryHeader* header, uint32_t* headerLength, ArchiveKind kind);

// 1 when bytes 3-6 of the file hold ArchiveMagic, 2 when they do at SfxStubSize, else 0 (also when the
// file cannot be opened). Reports nothing.
ArchiveKind GetArchiveKind(const std::string& path);

// The legacy marker at file offset 2 (1, 2, 4, 8) or at LegacySfxOffset + 2 (17, 18, 20, 24); 0 when
// none or the file cannot be opened. Clears LastErrorCode once the file is open; reports nothing.
int CheckForFileKSV32(const std::string& path);

// Where the first entry starts: SfxStubSize for kind 2, LegacySfxOffset for a legacy self-extracting
// file (flags above 8), else 0.
uint64_t FirstEntryOffset(ArchiveKind kind, int legacyFlags);

}  // namespace tessaro
