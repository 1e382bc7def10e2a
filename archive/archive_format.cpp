/*
 * Converts entry headers between their stored bytes and ArchiveEntryHeader, and recognises which
 * kind of archive a path holds. Reading goes from framing (length, sum, data) through the sum and
 * bounds checks to one of two field decoders, so the decoders themselves do no checking. Writing
 * builds the whole header in a zeroed buffer first, because the sum in front covers the finished
 * bytes. A caller finds the kind first, seeks to the first entry's offset, then alternates between
 * reading a header and consuming its storedSize bytes. LastErrorCode is the shared state that
 * tells the end marker from a failure, as both make read_header() return 0.
 */
#include "archive/archive_format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string_view>

#include "crypto/byte_order.h"
#include "platform/errors.h"
#include "platform/report.h"

namespace tessaro {
namespace {

constexpr std::string_view kReadOp = "read_header()";
constexpr std::string_view kWriteOp = "write_header()";

// Message arguments: a byte count (%lu) and a system error number (%ld).
MessageArg ByteCount(uint32_t n) { return Arg(static_cast<unsigned long>(n)); }
MessageArg ErrorNumber(long e) { return Arg(e); }

// Little-endian fields of 16 and 64 bits, beside the 32-bit ones of crypto/byte_order.h.
uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t Load64(const uint8_t* p) {
  // The upper half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return LoadLittleEndian32(p) | static_cast<uint64_t>(LoadLittleEndian32(p + 4)) << 32;
}
// Keeps only the low 16 bits. The lengths write_header() passes are already bounded by its 0xFFFF
// limit, so nothing is cut there.
void Store16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Store64(uint8_t* p, uint64_t v) {
  StoreLittleEndian32(p, static_cast<uint32_t>(v));
  StoreLittleEndian32(p + 4, static_cast<uint32_t>(v >> 32));
}

// Layout of the fixed header data.
enum Offset : size_t {
  // Offsets count from the header data, which follows the 3 bytes of length and sum; the magic is
  // therefore at bytes 3-6 of an entry.
  kMagic = 0,
  kReserved1 = 4,
  kHostSystem = 5,
  kReserved2 = 6,
  kEncryption = 8,
  kCompression = 9,
  kOrder = 10,
  kMode = 11,
  kLastAccess = 12,
  kCreation = 20,
  kLastWrite = 28,
  kAttributes = 36,
  kCrc = 40,
  kStoredSize = 44,
  kSourceSize = 48,
  kNameLength = 52,
  kExtraLength = 54,
  // The 8 bytes from here end at 64, which must stay equal to kHeaderFixedSize, where the name
  // starts.
  kIv = 56,
};

// Layout of legacy header data: marker, sizes, seconds since 1970, name length, name; the check value
// sits 5 bytes before the end and the last 2 bytes are not interpreted.
enum LegacyOffset : size_t {
  kLegacyStoredSize = 5,
  kLegacySourceSize = 9,
  kLegacyTime = 13,
  kLegacyNameLength = 19,
  kLegacyName = 20,
};
constexpr size_t kLegacyMarkerSize = 5;
constexpr size_t kLegacyTrailerSize = 5;

struct LegacyMarker {
  // One byte longer than the marker so that the literal's terminator fits; comparisons leave that
  // byte out.
  char text[kLegacyMarkerSize + 1];
  // Types 4 to 7 lie outside the range 1 to 3 for which extract() compares the cipher's check
  // value.
  uint8_t encryptionType;
  int flag;
};
constexpr LegacyMarker kLegacyMarkers[] = {
    {"-DES-", 4, kLegacyDes},
    {"-DE2-", 5, kLegacyDes2},
    {"-DE3-", 6, kLegacyDes3},
    {"-SRT-", 7, kLegacyXor},
};

// Reads 5 bytes without a length check, so the caller must have them. The result points into the
// constant table and needs no freeing.
const LegacyMarker* FindLegacyMarker(const uint8_t* bytes) {
  for (const auto& m : kLegacyMarkers) {
    if (std::memcmp(bytes, m.text, kLegacyMarkerSize) == 0) return &m;
  }
  return nullptr;
}

// The bytes up to the first zero, at most `size` of them.
std::string ZeroTerminated(const uint8_t* p, size_t size) {
  const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, size));
  return std::string(reinterpret_cast<const char*>(p), end ? static_cast<size_t>(end - p) : size);
}

// Legacy times are local; the hour goes six hours back within the same day (0-5 become 18-23), and
// the result is taken as a calendar time without any time-zone conversion.
FileTime LegacyFileTime(uint32_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  // A time that cannot be converted becomes 0 and does not make the header fail.
  if (!localtime_r(&t, &local)) return 0;
  const CalendarTime ct{local.tm_year + 1900,      local.tm_mon + 1, local.tm_mday,
                        (local.tm_hour + 18) % 24, local.tm_min,     local.tm_sec};
  return CalendarToFileTime(ct);
}

// Reads exactly `count` bytes; a short read reports 2007 with `reported` and errno 0.
bool ReadField(UiSink* owner, ByteReader& in, void* buffer, size_t count, uint32_t reported) {
  // One call must deliver everything: a partial read is a failure too. Only a negative result
  // carries a system error number.
  const ptrdiff_t n = in.Read(buffer, count);
  if (n == static_cast<ptrdiff_t>(count)) return true;
  ReportFailure(owner, kMsgRead, kReadOp, {ByteCount(reported), ErrorNumber(n < 0 ? SystemErrorNumber() : 0)});
  return false;
}

int Damaged(UiSink* owner, uint8_t storedSum) {
  return ReportFailure(owner, kMsgHeaderSum, kReadOp, {Arg(static_cast<unsigned>(storedSum))});
}

// Needs at least 64 + nameLength + extraLength bytes at `d`, which read_header() has checked. Type
// codes are copied as they are; extract() decides which ones it can handle.
void DecodeArchiveHeader(const uint8_t* d, ArchiveEntryHeader* h) {
  h->magic = LoadLittleEndian32(d + kMagic);
  h->reserved1 = d[kReserved1];
  h->hostSystem = d[kHostSystem];
  h->reserved2 = Load16(d + kReserved2);
  h->encryptionType = d[kEncryption];
  h->compressionType = d[kCompression];
  h->cipherOrder = d[kOrder];
  h->cipherMode = d[kMode];
  h->lastAccessTime = Load64(d + kLastAccess);
  h->creationTime = Load64(d + kCreation);
  h->lastWriteTime = Load64(d + kLastWrite);
  h->attributes = LoadLittleEndian32(d + kAttributes);
  h->crc32 = LoadLittleEndian32(d + kCrc);
  h->storedSize = LoadLittleEndian32(d + kStoredSize);
  h->sourceSize = LoadLittleEndian32(d + kSourceSize);
  h->nameLength = Load16(d + kNameLength);
  h->extraLength = Load16(d + kExtraLength);
  std::memcpy(h->iv.data(), d + kIv, h->iv.size());
  h->name = ZeroTerminated(d + kHeaderFixedSize, h->nameLength);
  // The extra bytes are found by the stored nameLength, not by the decoded name, which may stop
  // earlier: with nameLength 10 and the name "a.txt" they start at 74, not at 70.
  const uint8_t* extra = d + kHeaderFixedSize + h->nameLength;
  h->extra.assign(extra, extra + h->extraLength);
}

// Fields not set here keep the defaults of the reset header; compressionType 0, for one, makes
// extract() skip inflating.
void DecodeLegacyHeader(const uint8_t* d, size_t length, const LegacyMarker& marker, ArchiveEntryHeader* h) {
  h->encryptionType = marker.encryptionType;
  h->cipherOrder = 1;
  h->attributes = 0x80;  // a normal file
  h->storedSize = LoadLittleEndian32(d + kLegacyStoredSize);
  h->sourceSize = LoadLittleEndian32(d + kLegacySourceSize);
  const FileTime time = LegacyFileTime(LoadLittleEndian32(d + kLegacyTime));
  h->lastAccessTime = h->creationTime = h->lastWriteTime = time;
  const uint8_t nameLength = d[kLegacyNameLength];
  h->name = ZeroTerminated(d + kLegacyName, nameLength);
  h->nameLength = nameLength + 1u;  // the terminating zero added in memory
  // Only 16 bits are stored, so the upper half is zero. With an 8-byte name and length 33 the
  // value is at offset 28, right after the name.
  h->crc32 = Load16(d + length - kLegacyTrailerSize);
}

}  // namespace

uint32_t HeaderLengthOf(const ArchiveEntryHeader& header) {
  return kHeaderFixedSize + header.nameLength + header.extraLength;
}

uint8_t calc_headersum(std::span<const uint8_t> bytes) {
  uint8_t sum = 0;
  // The sum wraps modulo 256: 0xF0 + 0x20 gives 0x10.
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  return sum;
}

int write_header(UiSink* owner, File& file, const ArchiveEntryHeader& header, uint32_t headerLength) {
  // Added in 64 bits so that huge lengths cannot wrap to a small sum and pass the test below.
  const uint64_t needed = uint64_t{kHeaderFixedSize} + header.nameLength + header.extraLength;
  // The upper limit is what the 2-byte length field can hold. A 10-byte name without extra data
  // needs 74: 73 is refused, while 80 is accepted and leaves 6 zero bytes at the end.
  if (headerLength < needed || headerLength > 0xFFFF) {
    // Nothing is written: a header that cannot be framed would make the rest of the archive unreadable.
    return ReportFailure(owner, kMsgWrite, kWriteOp, {ByteCount(headerLength), ErrorNumber(EINVAL)});
  }
  // The trailing parentheses zero the buffer. The reserved fields, the unused end of the name and
  // any padding rely on it, as nothing below fills them.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[headerLength]());
  if (!data) {
    return ReportFailure(owner, kMsgAlloc, kWriteOp, {ByteCount(headerLength), ErrorNumber(ENOMEM)});
  }
  uint8_t* d = data.get();
  StoreLittleEndian32(d + kMagic, header.magic);
  d[kHostSystem] = header.hostSystem;
  d[kEncryption] = header.encryptionType;
  d[kCompression] = header.compressionType;
  d[kOrder] = header.cipherOrder;
  d[kMode] = header.cipherMode;
  Store64(d + kLastAccess, header.lastAccessTime);
  Store64(d + kCreation, header.creationTime);
  Store64(d + kLastWrite, header.lastWriteTime);
  StoreLittleEndian32(d + kAttributes, header.attributes);
  StoreLittleEndian32(d + kCrc, header.crc32);
  StoreLittleEndian32(d + kStoredSize, header.storedSize);
  StoreLittleEndian32(d + kSourceSize, header.sourceSize);
  Store16(d + kNameLength, header.nameLength);
  Store16(d + kExtraLength, header.extraLength);
  std::memcpy(d + kIv, header.iv.data(), header.iv.size());
  // The name is zero-filled up to nameLength, so it always carries its terminator when it fits.
  std::memcpy(d + kHeaderFixedSize, header.name.data(), std::min<size_t>(header.name.size(), header.nameLength));
  // Extra data longer than extraLength are cut and shorter ones stay zero-filled, so the stored
  // lengths always match the layout.
  const size_t extraBytes = std::min<size_t>(header.extra.size(), header.extraLength);
  if (extraBytes > 0) std::memcpy(d + kHeaderFixedSize + header.nameLength, header.extra.data(), extraBytes);

  // Must come after the last change to the buffer, or the sum would not match. The length is
  // stored low byte first: 74 becomes 4A 00.
  const uint8_t prefix[3] = {static_cast<uint8_t>(headerLength), static_cast<uint8_t>(headerLength >> 8),
                             calc_headersum({d, headerLength})};
  if (!file.Write(prefix, sizeof prefix)) {
    return ReportFailure(owner, kMsgWrite, kWriteOp, {ByteCount(1), ErrorNumber(file.error())});
  }
  if (!file.Write(d, headerLength)) {
    return ReportFailure(owner, kMsgWrite, kWriteOp, {ByteCount(headerLength), ErrorNumber(file.error())});
  }
  LastErrorCode = 0;
  return 1;
}

int read_header(UiSink* owner, ByteReader& in, ArchiveEntryHeader* header, uint32_t* headerLength, ArchiveKind kind) {
  *header = ArchiveEntryHeader{};
  if (headerLength) *headerLength = 0;
  const bool legacy = kind == ArchiveKind::LegacyFile;

  uint8_t lengthBytes[2] = {};
  // A legacy length is a single byte, so legacy header data never exceed 255 bytes.
  if (!ReadField(owner, in, lengthBytes, legacy ? 1 : 2, 1)) return 0;
  const uint32_t length = legacy ? lengthBytes[0] : Load16(lengthBytes);
  // No sum follows a zero length, so this returns before reading one. decode() relies on the
  // cleared code to see that the list ended properly.
  if (length == 0) {
    LastErrorCode = 0;  // the end marker
    return 0;
  }
  uint8_t storedSum = 0;
  if (!ReadField(owner, in, &storedSum, 1, 1)) return 0;
  // At most 65535 bytes, as the length has 16 bits. The buffer needs no clearing because it is
  // either filled completely or not used.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[length]);
  if (!data) return ReportFailure(owner, kMsgAlloc, kReadOp, {ByteCount(length), ErrorNumber(ENOMEM)});
  if (!ReadField(owner, in, data.get(), length, length)) return 0;
  const uint8_t* d = data.get();
  // Checked before any field is interpreted; the bounds checks below are still needed because a
  // matching sum does not prove that the lengths fit.
  if (calc_headersum({d, length}) != storedSum) return Damaged(owner, storedSum);

  if (legacy) {
    // Marker, fixed fields and name must all lie before the 5 trailing bytes.
    if (length < kLegacyName + kLegacyTrailerSize) return Damaged(owner, storedSum);
    if (kLegacyName + d[kLegacyNameLength] + kLegacyTrailerSize > length) return Damaged(owner, storedSum);
    const LegacyMarker* marker = FindLegacyMarker(d);
    if (!marker) return Damaged(owner, storedSum);
    DecodeLegacyHeader(d, length, *marker, header);
  } else {
    // Must precede the next test, which reads the length fields at offsets 52 and 54.
    if (length < kHeaderFixedSize) return Damaged(owner, storedSum);
    // Bytes beyond the extra data are allowed: the sum covers them, but they are not decoded.
    if (kHeaderFixedSize + Load16(d + kNameLength) + Load16(d + kExtraLength) > length) {
      return Damaged(owner, storedSum);
    }
    DecodeArchiveHeader(d, header);
  }
  // This is the stored length, which can exceed HeaderLengthOf() when the header data are padded.
  if (headerLength) *headerLength = length;
  LastErrorCode = 0;
  return 1;
}

int read_header(UiSink* owner, File& file, ArchiveEntryHeader* header, uint32_t* headerLength, ArchiveKind kind) {
  FileByteReader in(file);
  return read_header(owner, in, header, headerLength, kind);
}

ArchiveKind GetArchiveKind(const std::string& path) {
  File file;
  if (!file.Open(path, File::Mode::Read)) return ArchiveKind::NotAnArchive;
  // The magic sits after the length and sum bytes of the first header.
  uint8_t head[7];
  const auto magicFollows = [&] {
    return file.ReadExact(head, sizeof head) && LoadLittleEndian32(head + 3) == ArchiveMagic;
  };
  if (magicFollows()) return ArchiveKind::PlainArchive;
  // A file too short to hold a header here fails the read and counts as no archive. Legacy files
  // also end up there; CheckForFileKSV32() recognises those.
  if (file.Seek(SfxStubSize) && magicFollows()) return ArchiveKind::SelfExtractingArchive;
  return ArchiveKind::NotAnArchive;
}

int CheckForFileKSV32(const std::string& path) {
  File file;
  if (!file.Open(path, File::Mode::Read)) return 0;
  LastErrorCode = 0;
  // One length byte, one sum byte and the 5-byte marker, which is why the marker is looked up at
  // head + 2.
  uint8_t head[7];
  if (file.ReadExact(head, sizeof head)) {
    if (const LegacyMarker* m = FindLegacyMarker(head + 2)) return m->flag;
  }
  if (!file.Seek(LegacySfxOffset)) return 0;
  if (file.ReadExact(head, sizeof head)) {
    // The added bit keeps the marker's own flag readable: "-DE3-" found here gives 4 | 16 = 20.
    if (const LegacyMarker* m = FindLegacyMarker(head + 2)) return m->flag | kLegacySfx;
  }
  return 0;
}

uint64_t FirstEntryOffset(ArchiveKind kind, int legacyFlags) {
  if (kind == ArchiveKind::SelfExtractingArchive) return SfxStubSize;
  // Flags without kLegacySfx reach 8 at most and those with it start at 17, so one comparison
  // separates them: 8 gives offset 0, 17 gives LegacySfxOffset.
  if (kind == ArchiveKind::LegacyFile && legacyFlags > kLegacyXor) return LegacySfxOffset;
  return 0;
}

}  // namespace tessaro
