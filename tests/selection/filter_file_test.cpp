/*
 * Pins down the text format of saved filters and how loading reacts to good and damaged files. A
 * saved file is a 13-byte CRC line followed by the body, and the CRC covers the body alone. The
 * tests compute that CRC independently with zlib, then save, load and compare through temporary
 * files. Failures are observed in three places: the return value, LastErrorCode and the message
 * recorded by the sink, which may be null when nobody listens.
 */
#include "selection/filter_file.h"

#include <zlib.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

// Four characters of prefix, eight zero-padded hex digits and a newline make 13 bytes, which fit
// the buffer with the terminating zero.
std::string CrcLine(const std::string& body) {
  char line[16];
  std::snprintf(line, sizeof line, "CRC=%08lx\n", crc32(0L, reinterpret_cast<const Bytef*>(body.data()), body.size()));
  return line;
}

FilterSet Sample() {
  FilterSet s;
  s.name = {0, "my file?.t[xy]t", 1, 0};
  // The third field of a system time is the weekday, so the first date is 4 March 2021. The times
  // of day are set on purpose, to show that they do not survive saving.
  s.date = {0, kFilterRange, {2021, 3, 0, 4, 5, 6, 7, 8}, {2024, 12, 0, 31, 23, 59, 58, 0}, 6, 45};
  s.size = {0, kFilterAtLeast, 0, 4000000000u, 12, 10000};
  // The top bit is set because the mask is written as a signed number: 0x80000021 becomes
  // -2147483615 in the body. The size bound above is written unsigned instead.
  s.attrib = {0, 0x80000021u, 1};
  return s;
}

TEST(FilterFile, BodyFieldsInTheirFixedOrder) {
  EXPECT_EQ(FilterFileBody(Sample()),
            "[Name]\nfAll=0\npszName=my file?.t[xy]t\nfCase=1\nfSubFolder=0\n"
            "[Date]\nfAll=0\nnType=1\nstFrom=20210304\nstTo=20241231\nnMonth=6\nnDay=45\n"
            "[Size]\nfAll=0\nnType=2\ndwMin=0\ndwMax=4000000000\ndwAtLeast=12\ndwAtMost=10000\n"
            "[Attrib]\nfAll=0\ndwAttrib=-2147483615\nfExact=1\n");
}

TEST(FilterFile, SavedFileIsTheCrcLineAndTheBody) {
  test::TempDir dir;
  const std::string path = dir.File("f.flt");
  ASSERT_EQ(SaveFilterToFile(nullptr, path, Sample()), 1);
  const std::string body = FilterFileBody(Sample());
  EXPECT_EQ(test::ReadFile(path), CrcLine(body) + body);
}

TEST(FilterFile, SaveAndLoadGiveTheSameFilterWithDatesOnly) {
  test::TempDir dir;
  const std::string path = dir.File("f.flt");
  ASSERT_EQ(SaveFilterToFile(nullptr, path, Sample()), 1);
  FilterSet loaded;
  ASSERT_EQ(LoadFilterFromFile(nullptr, path, loaded), 1);
  FilterSet expected = Sample();
  // Of the two dates only year, month and day travel; the rest stays as the target had it.
  expected.date.stFrom = {2021, 3, 0, 4};
  expected.date.stTo = {2024, 12, 0, 31};
  EXPECT_EQ(loaded, expected);
  // A successful load leaves no error code behind.
  EXPECT_EQ(LastErrorCode, 0u);
}

TEST(FilterFile, WhatWasLoadedSavesAndLoadsBackTheSame) {
  test::TempDir dir;
  const std::string path = dir.File("f.flt");
  struct Case {
    uint16_t year;
    std::string pattern, loadedPattern;
  };
  // Years below 1000 are written right-aligned with blanks; CRs end no pattern; a pattern keeps at
  // most 259 characters, so that its saved body stays within the 2,048 bytes a load reads.
  const Case cases[] = {{0, "*", "*"},
                        {99, "a*\r", "a*"},
                        {999, std::string(2000, 'x'), std::string(259, 'x')},
                        {1000, "*.txt", "*.txt"}};
  // Each case first goes through the parser in memory, which may shorten the pattern, and then
  // through a file. From there on nothing may change, so the bodies before and after the file are
  // compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    FilterSet s = Sample();
    s.date.stFrom = {c.year, 1, 0, 2};
    s.name.pszName = c.pattern;
    const std::string body = FilterFileBody(s);
    FilterSet loaded;
    ParseFilterFileBody(body, loaded);
    EXPECT_EQ(loaded.date.stFrom, (SystemTime{c.year, 1, 0, 2}));
    EXPECT_EQ(loaded.name.pszName, c.loadedPattern);
    // The attributes come last in the body, so they match only if no earlier line stopped the
    // parser.
    EXPECT_EQ(loaded.attrib, s.attrib);  // the parse went on to the end
    ASSERT_EQ(SaveFilterToFile(nullptr, path, loaded), 1);
    FilterSet again;
    ASSERT_EQ(LoadFilterFromFile(nullptr, path, again), 1);
    EXPECT_EQ(FilterFileBody(again), FilterFileBody(loaded));
  }
}

TEST(FilterFile, CrcWithLeadingZerosIsWrittenAndReadAsEightDigits) {
  test::TempDir dir;
  FilterSet s = Sample();
  // Find a body whose CRC starts with a zero digit.
  while (crc32(0L, reinterpret_cast<const Bytef*>(FilterFileBody(s).data()), FilterFileBody(s).size()) >= 0x10000000u) {
    // Any field would do for varying the body; about one CRC in sixteen is below 0x10000000, so
    // the search is short.
    ++s.size.dwMax;
  }
  const std::string path = dir.File("zero.flt");
  ASSERT_EQ(SaveFilterToFile(nullptr, path, s), 1);
  EXPECT_EQ(test::ReadFile(path).substr(0, 5), "CRC=0");
  FilterSet loaded;
  ASSERT_EQ(LoadFilterFromFile(nullptr, path, loaded), 1);
  EXPECT_EQ(loaded.size.dwMax, s.size.dwMax);
}

TEST(FilterFile, ParsingStopsAtTheFirstLineThatDoesNotMatch) {
  FilterSet s;
  // Any white space may stand between the parts.
  ParseFilterFileBody("  [Name]\r\nfAll=\t0\r\npszName= two  blanks \r\n\nfCase=1\nfSubFolder=x\nfAll=0\n", s);
  EXPECT_EQ(s.name.fAll, 0u);
  EXPECT_EQ(s.name.pszName, " two  blanks ");
  EXPECT_EQ(s.name.fCase, 1u);
  EXPECT_EQ(s.name.fSubFolder, 0u);
  EXPECT_EQ(s.date, DateFilter{});
}

TEST(FilterFile, LoadFailuresLeaveTheFilterUnchanged) {
  test::TempDir dir;
  const std::string good = dir.File("good.flt");
  ASSERT_EQ(SaveFilterToFile(nullptr, good, Sample()), 1);
  std::string damaged = test::ReadFile(good);
  // Offset 30 lies beyond the 13-byte CRC line, so this flips one bit of the body, which a CRC-32
  // is certain to notice.
  damaged[30] ^= 0x01;
  std::string badHeader = test::ReadFile(good);
  // The replacement has the same length, so the body stays in place and only the prefix is wrong.
  badHeader.replace(0, 4, "XYZ=");

  struct Case {
    const char* what;
    std::string path;
    uint32_t code;
    std::string text;
  };
  const std::string body = FilterFileBody(Sample());
  const unsigned long storedCrc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), body.size());
  char crcText[64];
  // The message gives the computed CRC first and the stored one second, both without zero padding.
  std::snprintf(crcText, sizeof crcText, "(%lx != %lx)",
                crc32(0L, reinterpret_cast<const Bytef*>(damaged.data() + 13), damaged.size() - 13), storedCrc);
  // The short file holds 8 of the 13 header bytes; running out of data is no system error, hence
  // errno 0. An empty text means that the message is not compared.
  const Case cases[] = {
      {"missing", dir.File("none.flt"), 2014,
       "LoadFilterFromFile() : CreateFile(read) failed for " + dir.File("none.flt") + " with errno 2"},
      {"short header", dir.Write("short.flt", "CRC=0000"), 2007,
       "LoadFilterFromFile() : ReadFile() failed for 13 bytes with errno 0"},
      {"damaged body", dir.Write("damaged.flt", damaged), 2559,
       std::string("LoadFilterFromFile() : CRC error ") + crcText + " -> corruption of " + dir.File("damaged.flt") +
           " or wrong key !"},
      {"no CRC line", dir.Write("header.flt", badHeader), 2559, ""},
  };
  for (const Case& c : cases) {
    test::RecordingSink sink;
    test::LogCapture log;
    FilterSet set;
    EXPECT_EQ(LoadFilterFromFile(&sink, c.path, set), 0) << c.what;
    EXPECT_EQ(LastErrorCode, c.code) << c.what;
    EXPECT_EQ(set, FilterSet{}) << c.what;
    ASSERT_EQ(sink.errors.size(), 1u) << c.what;
    EXPECT_EQ(sink.errors[0].caption, "LoadFilterFromFile()");
    if (!c.text.empty()) {
      EXPECT_EQ(sink.errors[0].text, c.text) << c.what;
    }
    EXPECT_EQ(log.lines.size(), 1u) << c.what;
  }
}

TEST(FilterFile, SaveIntoAMissingFolderIsReported) {
  test::TempDir dir;
  test::RecordingSink sink;
  test::LogCapture log;
  // Saving does not create folders, so opening the file fails with errno 2, no such file or
  // directory.
  const std::string path = dir.File("no/such/f.flt");
  EXPECT_EQ(SaveFilterToFile(&sink, path, Sample()), 0);
  EXPECT_EQ(LastErrorCode, 2000u);
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].text, "SaveFilterToFile() : CreateFile(write) failed for " + path + " with errno 2");
}

}  // namespace
}  // namespace tessaro
