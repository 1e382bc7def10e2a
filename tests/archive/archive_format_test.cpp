/*
 * Pins down the on-disk entry headers by comparing exact bytes, reading written headers back, and
 * feeding hand-built good and bad input to the reader. A header is framed as a length, a one-byte
 * sum and the data; a zero length ends the sequence. Helpers either go through write_header and a
 * real file, or assemble bytes directly so that lengths can contradict the contents. read_header
 * returns 0 both at the end marker and on failure, so the global LastErrorCode tells the two
 * apart, and several tests plant a stale value in it before a call. The last tests cover
 * recognising file kinds from their first bytes and the offset of the first entry.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "platform/errors.h"
#include "platform/file.h"
#include "platform/hex.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(std::string text) {
  // Spaces only group the digits for readers. They must go before the size is computed, since two
  // remaining characters make one byte: "4B00 92" becomes six digits and three bytes.
  std::erase(text, ' ');
  Bytes out(text.size() / 2);
  HexToBytes(text, out);
  return out;
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The argument must not be empty, because pop_back on an empty vector is undefined. It is taken by
// value, so the caller's bytes stay whole.
Bytes WithoutLastByte(Bytes b) {
  b.pop_back();
  return b;
}

// Stores the low 16 bits of the value, low byte first, and drops the higher bits. Append32 relies
// on that when it passes the full value for its first half: 0x11223344 gives 44 33, then 22 11.
void Append16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Append32(Bytes& b, uint32_t v) {
  Append16(b, v);
  Append16(b, v >> 16);
}

// Frames header data as an archive (2-byte length) or legacy file (1-byte length) with its sum.
Bytes Framed(const Bytes& data, bool legacy, int sumDelta = 0) {
  Bytes out;
  if (legacy) {
    // A single length byte limits legacy data to 255 bytes; a larger size would be cut to its low
    // eight bits.
    out.push_back(static_cast<uint8_t>(data.size()));
  } else {
    Append16(out, static_cast<uint32_t>(data.size()));
  }
  // The sum covers the data alone, not the length in front of it, and is kept to one byte. Because
  // it matches even for malformed data, a rejection of such a frame must come from the layout
  // checks.
  out.push_back(static_cast<uint8_t>(calc_headersum(data) + sumDelta));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The 64 fixed bytes of an archive header with the given name and extra lengths, then `tail`.
Bytes ArchiveHeaderData(uint32_t nameLength, uint32_t extraLength, const Bytes& tail) {
  // Fixed fields not set below stay zero, including times, sizes and iv.
  Bytes d(64, 0);
  d[0] = 0x37, d[1] = 0x19, d[2] = 0x07, d[3] = 0x10;
  // Both lengths are stored low byte first, at offsets 52 and 54, and are not compared with
  // `tail`. Tests use this to claim a longer name or extra block than is really there.
  d[52] = static_cast<uint8_t>(nameLength), d[53] = static_cast<uint8_t>(nameLength >> 8);
  d[54] = static_cast<uint8_t>(extraLength), d[55] = static_cast<uint8_t>(extraLength >> 8);
  d.insert(d.end(), tail.begin(), tail.end());
  return d;
}

// Legacy header data: marker, sizes, time, two unused bytes, name, check value and three unused bytes.
Bytes LegacyHeaderData(const std::string& marker, uint32_t stored, uint32_t source, uint32_t seconds,
                       const std::string& name, uint16_t check) {
  // A five-character marker puts the sizes at offsets 5 and 9, the time at 13, the name length at
  // 19 and the name at 20. With the five bytes after the name, the data is 25 bytes plus the name.
  Bytes d = ToBytes(marker);
  Append32(d, stored);
  Append32(d, source);
  Append32(d, seconds);
  d.push_back(0xAA);
  d.push_back(0xBB);
  // The stored length has no terminating zero counted in, unlike nameLength in the entry header,
  // which is one larger.
  d.push_back(static_cast<uint8_t>(name.size()));
  d.insert(d.end(), name.begin(), name.end());
  Append16(d, check);
  d.insert(d.end(), {0xCC, 0xDD, 0xEE});
  return d;
}

// Baseline entry that other tests copy and modify. Sizes and check value are left at their
// defaults, and the three times differ so that swapped fields would show up.
ArchiveEntryHeader EmptySourceHeader() {
  ArchiveEntryHeader h;
  h.magic = ArchiveMagic;
  h.hostSystem = 2;
  h.lastAccessTime = 0x01D7131A2B3C4D5Eull;
  h.creationTime = 0x01D7000000000001ull;
  h.lastWriteTime = 0x01D7131A2B3C4D60ull;
  h.attributes = 0x80;
  h.iv = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  h.name = "/src/empty";
  // Ten characters of "/src/empty" plus the terminating zero.
  h.nameLength = 11;
  return h;
}

// Writes headers (each followed by `dataAfter` bytes) and the end marker into a file; returns its bytes.
Bytes WriteArchive(const test::TempDir& dir, const std::vector<ArchiveEntryHeader>& headers, const Bytes& dataAfter) {
  const std::string path = dir.File("archive.ksv98");
  File f;
  // EXPECT is used here because a fatal ASSERT returns without a value, which does not compile in
  // a function that returns Bytes.
  EXPECT_TRUE(f.Open(path, File::Mode::Create));
  for (const auto& h : headers) {
    EXPECT_NE(write_header(nullptr, f, h, HeaderLengthOf(h)), 0);
    // The same bytes follow each header, whatever its storedSize says, so a caller has to keep the
    // two consistent if that matters to its test.
    EXPECT_TRUE(f.Write(dataAfter.data(), dataAfter.size()));
  }
  // A header length of zero is the end marker. The explicit count is needed because both bytes are
  // zeros.
  EXPECT_TRUE(f.Write("\0\0", 2));
  // The file is closed before it is read back by path, so the returned bytes are those of the
  // finished file.
  EXPECT_TRUE(f.Close());
  return ToBytes(test::ReadFile(path));
}

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    if (const char* old = std::getenv("TZ")) saved_ = old, hadValue_ = true;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    // A variable that was unset has to be removed again, since an empty TZ is not the same as
    // none. The tzset call afterwards makes the C library drop the test's zone.
    if (hadValue_)
      ::setenv("TZ", saved_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string saved_;
  // Tells an unset TZ from one set to an empty string; saved_ is empty in both cases.
  bool hadValue_ = false;
};

TEST(ArchiveFormat, OneEntryArchiveOfAnEmptySourceIsExact) {
  test::TempDir dir;
  const Bytes written = WriteArchive(dir, {EmptySourceHeader()}, {});
  // Written out by hand rather than built with the helpers, so a mistake shared by writer and
  // helpers cannot hide. L counts the 64 fixed bytes and the 11 name bytes, 75 or 0x4B; with three
  // framing bytes and the end marker the file has 80 bytes.
  const Bytes expected = FromHex(
      "4B00 92"                                              // L = 75, header sum
      "37190710 00 02 0000"                                  // magic, reserved, host system, reserved
      "00 00 00 00"                                          // encryption, compression, order, mode
      "5E4D3C2B1A13D701 0100000000 00D701 604D3C2B1A13D701"  // last access, creation, last write
      "80000000 00000000 00000000 00000000"                  // attributes, crc32, stored size, source size
      "0B00 0000 0123456789ABCDEF"                           // name length, extra length, iv
      "2F7372632F656D70747900"                               // "/src/empty" and its zero
      "0000");                                               // end marker
  EXPECT_EQ(BytesToHex(written), BytesToHex(expected));

  MemoryByteReader in(written);
  ArchiveEntryHeader h;
  uint32_t length = 0;
  // A stale value shows that a successful read clears the code itself.
  LastErrorCode = 99;
  ASSERT_NE(read_header(nullptr, in, &h, &length, ArchiveKind::PlainArchive), 0);
  EXPECT_EQ(LastErrorCode, 0u);
  EXPECT_EQ(length, 75u);
  EXPECT_EQ(h, EmptySourceHeader());
  LastErrorCode = 99;
  EXPECT_EQ(read_header(nullptr, in, &h, &length, ArchiveKind::PlainArchive), 0);
  EXPECT_EQ(LastErrorCode, 0u);  // the end marker, not a failure
  // The reader must consume both bytes of the end marker, leaving nothing behind.
  EXPECT_EQ(in.position(), written.size());
}

TEST(ArchiveFormat, EncryptedEmptyFileStoresOnlyTheTrailerByte) {
  test::TempDir dir;
  ArchiveEntryHeader h = EmptySourceHeader();
  h.encryptionType = 1;
  h.cipherMode = 1;
  // The source is empty, yet one byte is stored, so stored and source size must be kept apart.
  h.storedSize = 1;
  const Bytes written = WriteArchive(dir, {h}, {0x00});
  ASSERT_EQ(written.size(), 3u + 75 + 1 + 2);
  // Offsets are taken past the three framing bytes. Bytes 8 to 11 hold encryption 1, compression
  // 0, order 0 and mode 1.
  EXPECT_EQ(BytesToHex(Bytes(written.begin() + 3 + 8, written.begin() + 3 + 12)), "01000001");
  // Stored size 1, low byte first, followed by source size 0.
  EXPECT_EQ(BytesToHex(Bytes(written.begin() + 3 + 44, written.begin() + 3 + 52)), "0100000000000000");
  EXPECT_EQ(BytesToHex(Bytes(written.end() - 3, written.end())), "000000");  // trailer 0, end marker

  MemoryByteReader in(written);
  ArchiveEntryHeader back;
  // The input starts directly at the header although the kind is self-extracting, so read_header
  // does not skip a stub; the caller has to position the reader. A null length pointer is
  // accepted.
  ASSERT_NE(read_header(nullptr, in, &back, nullptr, ArchiveKind::SelfExtractingArchive), 0);
  EXPECT_EQ(back, h);
}

TEST(ArchiveFormat, HeadersRoundTripWithExtraDataAndEveryField) {
  ArchiveEntryHeader a = EmptySourceHeader();
  a.hostSystem = 1;
  a.encryptionType = 2, a.compressionType = 1, a.cipherOrder = 1, a.cipherMode = 1;
  // The largest 32-bit stored size and a check value with its top bit set would expose a signed or
  // narrowed conversion.
  a.attributes = 0x21, a.crc32 = 0xCAFEBABE, a.storedSize = 0xFFFFFFFF, a.sourceSize = 123456789;
  a.name = "C:\\Dokumente\\\xE4rger.txt";
  a.nameLength = static_cast<uint32_t>(a.name.size() + 1);
  // The zero in the middle shows that extra data is bounded by its length and not by a terminator.
  a.extra = {1, 2, 3, 0, 255};
  a.extraLength = 5;
  ArchiveEntryHeader b = EmptySourceHeader();
  b.name = std::string(4000, 'n');
  // Makes L 64 + 4001 = 4065, or 0x0FE1, so both bytes of the length field matter.
  b.nameLength = 4001;

  test::TempDir dir;
  // No data follows the headers despite the sizes they state. The second read still succeeds
  // because read_header stops right after a header and leaves skipping the data to its caller.
  const Bytes written = WriteArchive(dir, {a, b}, {});
  MemoryByteReader in(written);
  for (const auto* expected : {&a, &b}) {
    ArchiveEntryHeader h;
    uint32_t length = 0;
    ASSERT_NE(read_header(nullptr, in, &h, &length, ArchiveKind::PlainArchive), 0);
    EXPECT_EQ(length, HeaderLengthOf(*expected));
    EXPECT_EQ(h, *expected);
  }
}

TEST(ArchiveFormat, ChangedHeaderByteFailsWith2550) {
  test::TempDir dir;
  const Bytes good = WriteArchive(dir, {EmptySourceHeader()}, {});
  // Touches the first magic byte, the encryption type, the check value, the first name character
  // and the name's final zero. The length and sum bytes are left alone, so the reader still takes
  // in the whole header before it fails.
  for (size_t offset : {3u, 3u + 8, 3u + 40, 3u + 64, 3u + 74}) {
    Bytes bad = good;
    bad[offset] ^= 0x01;
    test::RecordingSink sink;
    test::LogCapture log;
    MemoryByteReader in(bad);
    ArchiveEntryHeader h;
    EXPECT_EQ(read_header(&sink, in, &h, nullptr, ArchiveKind::PlainArchive), 0) << offset;
    EXPECT_EQ(LastErrorCode, 2550u);
    // The message quotes the sum stored in the file, 0x92 = 146, which is the same for each
    // changed offset.
    const std::string expected = "read_header() : calc_headersum() failed for headersum 146";
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].caption, "read_header()");
    EXPECT_EQ(sink.errors[0].text, expected);
    EXPECT_EQ(log.lines, std::vector<std::string>{expected});
    // A failed read must leave a default header, not the partly parsed fields.
    EXPECT_EQ(h, ArchiveEntryHeader{});
  }
}

TEST(ArchiveFormat, LegacyHeadersMapOntoEntryHeaders) {
  // The stored seconds are interpreted in local time, so a fixed zone keeps the expected times
  // independent of the machine.
  ScopedTimeZone tz("UTC0");
  const uint32_t seconds = 926317815;  // 1999-05-10 06:30:15
  const Bytes file = [&] {
    Bytes f = Framed(LegacyHeaderData("-DE3-", 17, 10, seconds, "C:\\OLD\\A.TXT", 0xBEEF), true);
    // The legacy end marker is one zero byte, matching its one-byte length field.
    f.push_back(0);
    return f;
  }();
  MemoryByteReader in(file);
  ArchiveEntryHeader h;
  uint32_t length = 0;
  ASSERT_NE(read_header(nullptr, in, &h, &length, ArchiveKind::LegacyFile), 0);
  // 20 bytes up to the name, 12 for the name, 5 for the check value and unused bytes.
  EXPECT_EQ(length, 20u + 12 + 5);
  ArchiveEntryHeader expected;
  // The type comes from the marker, while cipher order and attributes have no place in the legacy
  // data and are filled in by the reader. Fields not set here are expected to keep their defaults.
  expected.encryptionType = 6;
  expected.cipherOrder = 1;
  expected.attributes = 0x80;
  expected.storedSize = 17;
  expected.sourceSize = 10;
  // The 16-bit legacy check value is widened into the 32-bit field.
  expected.crc32 = 0xBEEF;
  expected.name = "C:\\OLD\\A.TXT";
  expected.nameLength = 13;
  expected.lastAccessTime = expected.creationTime = expected.lastWriteTime =
      CalendarToFileTime({1999, 5, 10, 0, 30, 15});
  EXPECT_EQ(h, expected);
  EXPECT_EQ(read_header(nullptr, in, &h, &length, ArchiveKind::LegacyFile), 0);
  EXPECT_EQ(LastErrorCode, 0u);
}

// Only the time of day is shifted, wrapping at midnight while the date stays put: 03:30:15 minus
// six hours is 21:30:15 of the same date, not the day before. The shift is applied after
// conversion to local time, which the EST5 rows prove. Replacing this with a plain subtraction of
// 21600 seconds would break the rows that start before 06:00.
TEST(ArchiveFormat, LegacyTimesMoveSixHoursBackWithinTheLocalDay) {
  struct Case {
    const char* tz;
    uint32_t seconds;
    CalendarTime expected;
  };
  const Case cases[] = {
      {"UTC0", 926317815, {1999, 5, 10, 0, 30, 15}},   // 06:30:15 -> 00:30:15
      {"UTC0", 926307015, {1999, 5, 10, 21, 30, 15}},  // 03:30:15 -> 21:30:15 of the same day
      {"UTC0", 926294400, {1999, 5, 10, 18, 0, 0}},    // 00:00:00 -> 18:00:00
      {"UTC0", 926380799, {1999, 5, 10, 17, 59, 59}},  // 23:59:59 -> 17:59:59
      {"EST5", 926335815, {1999, 5, 10, 0, 30, 15}},   // 11:30:15 UTC is 06:30:15 local
      {"EST5", 926317815, {1999, 5, 10, 19, 30, 15}},  // 06:30:15 UTC is 01:30:15 local
  };
  for (const auto& c : cases) {
    // Built anew for each row, so the zone is in force before the header is read and is restored
    // before the next row.
    ScopedTimeZone tz(c.tz);
    const Bytes file = Framed(LegacyHeaderData("-DES-", 9, 1, c.seconds, "a", 0), true);
    MemoryByteReader in(file);
    ArchiveEntryHeader h;
    ASSERT_NE(read_header(nullptr, in, &h, nullptr, ArchiveKind::LegacyFile), 0);
    EXPECT_EQ(h.lastWriteTime, CalendarToFileTime(c.expected)) << c.tz << " " << c.seconds;
    EXPECT_EQ(h.creationTime, h.lastWriteTime);
    EXPECT_EQ(h.lastAccessTime, h.lastWriteTime);
  }
}

TEST(ArchiveFormat, LegacyMarkersGiveTheirEncryptionTypes) {
  const std::pair<const char*, uint8_t> cases[] = {{"-DES-", 4}, {"-DE2-", 5}, {"-DE3-", 6}, {"-SRT-", 7}};
  for (const auto& [marker, type] : cases) {
    const Bytes file = Framed(LegacyHeaderData(marker, 0, 0, 0, "x", 0), true);
    MemoryByteReader in(file);
    ArchiveEntryHeader h;
    ASSERT_NE(read_header(nullptr, in, &h, nullptr, ArchiveKind::LegacyFile), 0) << marker;
    EXPECT_EQ(h.encryptionType, type) << marker;
  }
}

// Covers the accepting side of the length checks. Fields may end exactly at L, and an archive
// header may also carry spare bytes: in the third case 66 bytes are needed and L is 68.
TEST(ArchiveFormat, HeadersExactlyFillingTheirLengthAreAccepted) {
  const Bytes cases[] = {
      Framed(ArchiveHeaderData(0, 0, {}), false),                    // L = 64, no name
      Framed(ArchiveHeaderData(3, 2, {'a', 'b', 0, 7, 8}), false),   // name and extra fill L
      Framed(ArchiveHeaderData(2, 0, {'a', 0, 0xFF, 0xFF}), false),  // spare bytes after them
      Framed(LegacyHeaderData("-DES-", 0, 0, 0, "", 0), true),       // N = 25, no name
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    MemoryByteReader in(cases[i]);
    ArchiveEntryHeader h;
    // Depends on the legacy frame staying last in the array, at index 3.
    const ArchiveKind kind = i == 3 ? ArchiveKind::LegacyFile : ArchiveKind::PlainArchive;
    EXPECT_NE(read_header(nullptr, in, &h, nullptr, kind), 0) << i;
    // The reader must end after the full stated length, spare bytes included, or the next read
    // would start in the wrong place.
    EXPECT_EQ(in.position(), cases[i].size()) << i;
  }
  MemoryByteReader in(cases[1]);
  ArchiveEntryHeader h;
  ASSERT_NE(read_header(nullptr, in, &h, nullptr, ArchiveKind::PlainArchive), 0);
  // The stored name length of 3 includes the zero, which must not become part of the string.
  EXPECT_EQ(h.name, "ab");
  EXPECT_EQ(h.extra, (Bytes{7, 8}));
}

// Two groups of failures: input that ends too early gives 2007, and complete headers whose lengths
// or marker do not fit give 2550 even though their sum is correct. In both, the reader must stop
// at the header's end and reset its outputs.
TEST(ArchiveFormat, BadHeadersFailWithinTheirOwnBytes) {
  struct Case {
    const char* what;
    ArchiveKind kind;
    Bytes bytes;
    int message;
    const char* text;
  };
  Bytes legacyNameTooLong = LegacyHeaderData("-DES-", 0, 0, 0, "abc", 0);
  // Offset 19 is the name length. Claiming 4 for a three-character name needs 20 + 4 + 5 = 29
  // bytes where only 28 exist.
  legacyNameTooLong[19] = 4;
  Bytes archiveShortData = Framed(ArchiveHeaderData(2, 0, {'a', 0}), false);
  archiveShortData.pop_back();
  Bytes legacyShortData = Framed(LegacyHeaderData("-DES-", 0, 0, 0, "a", 0), true);
  // Keeps the length byte, the sum and 8 of the 26 data bytes, so the failed read still reports
  // the full 26.
  legacyShortData.resize(10);

  // A null text means that the sum message is expected. In the 16-bit maximum case, 64 + 65535 +
  // 65535 is 131134; added up in 16 bits it would wrap to 62 and wrongly seem to fit into L = 64.
  const Case cases[] = {
      {"empty file", ArchiveKind::PlainArchive, {}, 2007, "read_header() : ReadFile() failed for 1 bytes with errno 0"},
      {"one length byte",
       ArchiveKind::PlainArchive,
       {0x40},
       2007,
       "read_header() : ReadFile() failed for 1 bytes with errno 0"},
      {"no sum byte",
       ArchiveKind::PlainArchive,
       {0x40, 0x00},
       2007,
       "read_header() : ReadFile() failed for 1 bytes with errno 0"},
      {"short header data", ArchiveKind::PlainArchive, archiveShortData, 2007,
       "read_header() : ReadFile() failed for 66 bytes with errno 0"},
      {"legacy, no sum byte",
       ArchiveKind::LegacyFile,
       {0x19},
       2007,
       "read_header() : ReadFile() failed for 1 bytes with errno 0"},
      {"legacy, short data", ArchiveKind::LegacyFile, legacyShortData, 2007,
       "read_header() : ReadFile() failed for 26 bytes with errno 0"},
      {"L below 64", ArchiveKind::PlainArchive, Framed(Bytes(10, 1), false), 2550, nullptr},
      {"L of 63", ArchiveKind::PlainArchive, Framed(WithoutLastByte(ArchiveHeaderData(0, 0, {})), false), 2550,
       nullptr},
      {"name beyond L", ArchiveKind::PlainArchive, Framed(ArchiveHeaderData(3, 0, {'a', 0}), false), 2550, nullptr},
      {"extra beyond L", ArchiveKind::PlainArchive, Framed(ArchiveHeaderData(2, 1, {'a', 0}), false), 2550, nullptr},
      {"lengths at 16-bit maximum", ArchiveKind::PlainArchive, Framed(ArchiveHeaderData(0xFFFF, 0xFFFF, {}), false),
       2550, nullptr},
      {"legacy too short for its fields", ArchiveKind::LegacyFile, Framed(ToBytes("-DES-0123456789"), true), 2550,
       nullptr},
      {"legacy one byte short", ArchiveKind::LegacyFile,
       Framed(WithoutLastByte(LegacyHeaderData("-DES-", 0, 0, 0, "", 0)), true), 2550, nullptr},
      {"legacy name into the check value", ArchiveKind::LegacyFile, Framed(legacyNameTooLong, true), 2550, nullptr},
      {"legacy unknown marker", ArchiveKind::LegacyFile, Framed(LegacyHeaderData("-XYZ-", 0, 0, 0, "a", 0), true), 2550,
       nullptr},
  };
  for (const auto& c : cases) {
    test::RecordingSink sink;
    test::LogCapture log;
    // Bytes after the header that a careless reader would consume.
    Bytes input = c.bytes;
    const size_t headerEnd = input.size();
    input.insert(input.end(), 16, 0x5A);
    // For 2007 the input has to end where the case ends, otherwise the padding would satisfy the
    // read. The other cases expose the padding, so reading too far shows up in the position.
    MemoryByteReader in(std::span<const uint8_t>(input.data(), c.message == 2007 ? headerEnd : input.size()));
    ArchiveEntryHeader h;
    // Leftover values in the header and in `length` show that a failure overwrites both.
    h.name = "left over from an earlier entry";
    uint32_t length = 77;
    EXPECT_EQ(read_header(&sink, in, &h, &length, c.kind), 0) << c.what;
    EXPECT_EQ(LastErrorCode, static_cast<uint32_t>(c.message)) << c.what;
    EXPECT_EQ(in.position(), headerEnd) << c.what;
    EXPECT_EQ(h, ArchiveEntryHeader{}) << c.what;
    EXPECT_EQ(length, 0u) << c.what;
    ASSERT_EQ(sink.errors.size(), 1u) << c.what;
    EXPECT_EQ(log.lines.size(), 1u) << c.what;
    // The sum byte follows the length field, at index 1 in legacy files and index 2 in archives.
    const std::string expected = c.text ? c.text
                                        : "read_header() : calc_headersum() failed for headersum " +
                                              std::to_string(c.bytes[c.kind == ArchiveKind::LegacyFile ? 1 : 2]);
    EXPECT_EQ(sink.errors[0].text, expected) << c.what;
  }
}

// An end marker as the first thing in the input is a valid empty archive: the result is 0, but the
// stale error code must be cleared.
TEST(ArchiveFormat, EmptyArchivesEndAtOnce) {
  const std::pair<Bytes, ArchiveKind> cases[] = {{{0, 0}, ArchiveKind::PlainArchive}, {{0}, ArchiveKind::LegacyFile}};
  for (const auto& [bytes, kind] : cases) {
    MemoryByteReader in(bytes);
    ArchiveEntryHeader h;
    LastErrorCode = 5;
    EXPECT_EQ(read_header(nullptr, in, &h, nullptr, kind), 0);
    EXPECT_EQ(LastErrorCode, 0u);
  }
}

TEST(ArchiveFormat, WriteHeaderFailures) {
  test::TempDir dir;
  const std::string path = dir.Write("read-only", "");
  File readOnly;
  // Opening succeeds, so the failure arises at the first write. On Linux errno 9 is EBADF, which
  // write gives for a descriptor not open for writing.
  ASSERT_TRUE(readOnly.Open(path, File::Mode::Read));
  test::RecordingSink sink;
  test::LogCapture log;
  const ArchiveEntryHeader h = EmptySourceHeader();

  EXPECT_EQ(write_header(&sink, readOnly, h, HeaderLengthOf(h)), 0);
  EXPECT_EQ(LastErrorCode, 2001u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].text, "write_header() : WriteFile() failed for 1 bytes with errno 9");
  EXPECT_EQ(log.lines.size(), 1u);

  // A length that cannot hold the name, or that does not fit in 16 bits, writes nothing.
  File out;
  ASSERT_TRUE(out.Open(dir.File("out"), File::Mode::Create));
  ArchiveEntryHeader huge = h;
  huge.nameLength = 0xFFFF;
  // The first pair is one byte short of the 75 needed. The second needs 64 + 65535 = 65599, above
  // the 65535 that the length field can hold.
  for (const auto& [header, length] : {std::pair{h, HeaderLengthOf(h) - 1}, std::pair{huge, HeaderLengthOf(huge)}}) {
    EXPECT_EQ(write_header(&sink, out, header, length), 0);
    EXPECT_EQ(LastErrorCode, 2001u);
  }
  // Proves that the length is checked before any output, so a refused header leaves no partial
  // frame in the file.
  EXPECT_EQ(out.Size().value(), 0u);
}

TEST(ArchiveKinds, GetArchiveKindLooksAtBothStartOffsets) {
  test::TempDir dir;
  // Length and sum come first, so the magic starts at offset 3. The explicit count keeps the zero
  // byte, where a plain literal would end the string after one character.
  const std::string magicAt3 = std::string("\x4B\x00\x92", 3) + "\x37\x19\x07\x10";
  const std::string sfxStub(SfxStubSize, 'M');
  // Seven bytes at either start offset are enough for recognition, as the second case shows; six
  // are not. A legacy header counts as NotAnArchive here, since CheckForFileKSV32 detects those.
  const std::pair<std::string, ArchiveKind> cases[] = {
      {magicAt3 + std::string("\0\0", 2), ArchiveKind::PlainArchive},
      {magicAt3, ArchiveKind::PlainArchive},  // damaged after the magic
      {sfxStub + magicAt3 + "rest", ArchiveKind::SelfExtractingArchive},
      {sfxStub + magicAt3.substr(0, 6), ArchiveKind::NotAnArchive},  // cut short
      {std::string("\x19\x42-DES-", 7) + std::string(40, 'x'), ArchiveKind::NotAnArchive},
      {"short", ArchiveKind::NotAnArchive},
      {"", ArchiveKind::NotAnArchive},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string path = dir.Write("f" + std::to_string(i), cases[i].first);
    EXPECT_EQ(GetArchiveKind(path), cases[i].second) << i;
  }
  EXPECT_EQ(GetArchiveKind(dir.File("missing")), ArchiveKind::NotAnArchive);
}

TEST(ArchiveKinds, CheckForFileKSV32FindsMarkersAtBothOffsets) {
  test::TempDir dir;
  const std::string stub(LegacySfxOffset, 'M');
  // The result is a bit for the marker, 1, 2, 4 or 8, plus 16 when it is found behind the stub:
  // "-DE3-" there gives 4 + 16 = 20. Matching is case-sensitive and needs all five characters, but
  // not a complete header, as the seven-byte files show.
  const std::pair<std::string, int> cases[] = {
      {std::string("\x19\x00-DES-", 7), 1},
      {std::string("\x19\x00-DE2-rest", 11), 2},
      {std::string("\x19\x00-DE3-", 7), 4},
      {std::string("\x19\x00-SRT-", 7), 8},
      {stub + std::string("\x19\x00-DES-", 7), 17},
      {stub + std::string("\x19\x00-DE2-", 7), 18},
      {stub + std::string("\x19\x00-DE3-", 7), 20},
      {stub + std::string("\x19\x00-SRT-", 7), 24},
      {std::string("\x19\x00-des-", 7), 0},
      {stub + std::string("\x19\x00-DES", 6), 0},
      {std::string("\x4B\x00\x92\x37\x19\x07\x10", 7), 0},
      {"", 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string path = dir.Write("f" + std::to_string(i), cases[i].first);
    // Planted so that the check below proves the call clears the code, also when no marker is
    // found.
    LastErrorCode = kMsgOpenRead;
    EXPECT_EQ(CheckForFileKSV32(path), cases[i].second) << i;
    EXPECT_EQ(LastErrorCode, 0u) << i;
  }
  EXPECT_EQ(CheckForFileKSV32(dir.File("missing")), 0);
  // Leaves the global at zero for later tests, whatever the call on the missing file did to it.
  LastErrorCode = 0;
}

TEST(ArchiveKinds, FirstEntryOffsets) {
  EXPECT_EQ(FirstEntryOffset(ArchiveKind::PlainArchive, 0), 0u);
  EXPECT_EQ(FirstEntryOffset(ArchiveKind::SelfExtractingArchive, 0), SfxStubSize);
  EXPECT_EQ(FirstEntryOffset(ArchiveKind::LegacyFile, 8), 0u);
  // The second argument takes the values tested for CheckForFileKSV32. 17 is 16 + 1, a marker
  // behind the stub, so the entry starts at LegacySfxOffset; 8 lacks the 16 and means the start of
  // the file.
  EXPECT_EQ(FirstEntryOffset(ArchiveKind::LegacyFile, 17), LegacySfxOffset);
}

}  // namespace
}  // namespace tessaro
