/*
 * Checks the decision whether a file passes a filter, and the functions that prepare both sides of
 * it. A candidate is itself a FilterSet that describes one file, so MatchFilter compares two
 * records of the same type, member by member. The table switches on one member at a time, which
 * leaves the result to that member alone. Later tests cover the defaults, copying, and building a
 * candidate from a real file, including the reported failure when the file is missing.
 */
#include "selection/filter.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_attributes.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

FileTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return CalendarToFileTime({year, month, day, hour, minute, second});
}

SystemTime Date(int year, int month, int day, int hour = 0) {
  return SystemTimeFromFileTime(At(year, month, day, hour));
}

// A candidate as GetFilterFromFile makes it.
FilterSet Candidate(const std::string& path, FileTime written, uint32_t kib, uint32_t attrs) {
  FilterSet c;
  c.name.pszName = path;
  // The description repeats one value in all fields of a kind: both dates hold the write time and
  // all four size fields hold the size in KiB.
  c.date.stFrom = c.date.stTo = SystemTimeFromFileTime(written);
  c.size.dwMin = c.size.dwMax = c.size.dwAtLeast = c.size.dwAtMost = kib;
  c.attrib.dwAttrib = attrs;
  return c;
}

// A fixed current time keeps the day and month cases independent of the day the tests run.
const FileTime kNow = At(2025, 3, 1, 12);

// One row of the table: a filter, a candidate and the result MatchFilter must return, 1 for a pass
// and 0 for a rejection.
struct FilterCase {
  const char* what;
  FilterSet filter;
  FilterSet candidate;
  int expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }

FilterSet NameOn(const char* pattern, uint32_t fCase, uint32_t fSubFolder) {
  FilterSet f;
  f.name = {0, pattern, fCase, fSubFolder};
  return f;
}
// Builds a filter where only the date counts; the type decides which arguments matter. Months
// count back from the current time: three months before 1 March 2025 is 1 December 2024, which
// passes, while 30 November fails. A range covers whole days whatever time its bounds carry, so a
// start at 15:00 on 1 January still admits midnight of that day, and an end on 31 January admits
// 18:00.
FilterSet DateOn(uint32_t type, SystemTime from, SystemTime to, uint32_t months, uint32_t days) {
  FilterSet f;
  f.date = {0, type, from, to, months, days};
  return f;
}
// Builds a filter where only the size counts, in whole KiB. Bounds are inclusive: at most 10
// passes 10 and rejects 11, and a range from 5 to 10 passes 5 and rejects 4.
FilterSet SizeOn(uint32_t type, uint32_t min, uint32_t max, uint32_t atLeast, uint32_t atMost) {
  FilterSet f;
  f.size = {0, type, min, max, atLeast, atMost};
  return f;
}
// Builds a filter where only the attributes count. Without exact, extra bits on the file do no
// harm, but a file that shares no bit with the mask fails. With exact, the two masks must be
// equal, so an additional archive or folder bit is enough to reject.
FilterSet AttribOn(uint32_t mask, uint32_t exact) {
  FilterSet f;
  f.attrib = {0, mask, exact};
  return f;
}

// The defaults describe an ordinary file of 1 KiB written at the current time, so a case spells
// out just what it is about.
FilterSet File(const char* path, FileTime written = kNow, uint32_t kib = 1, uint32_t attrs = kAttrNormal) {
  return Candidate(path, written, kib, attrs);
}
FilterSet Folder(const char* path) { return Candidate(path, kNow, 0, kAttrDirectory); }

class MatchFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(MatchFilterTest, Decides) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(MatchFilter(&c.filter, &c.candidate, kNow), c.expected) << c.what;
}

// The cases sit on both sides of each boundary, so a shift by one day or one KiB shows up as a
// failure. Date and size types outside the known ones let the candidate pass instead of rejecting
// it.
INSTANTIATE_TEST_SUITE_P(
    Members, MatchFilterTest,
    testing::Values(
        FilterCase{"every member off", FilterSet{}, File("/a/b.bin", At(1990, 1, 1), 999999, kAttrHidden), 1},
        FilterCase{"single star", NameOn("*", 0, 0), File("/x/anything"), 1},
        FilterCase{"extension in capitals, case ignored", NameOn("*.TXT", 0, 0), File("/d/notes.txt"), 1},
        FilterCase{"extension in capitals, case kept", NameOn("*.TXT", 1, 0), File("/d/notes.txt"), 0},
        FilterCase{"small pattern, case ignored", NameOn("notes.*", 0, 0), File("/d/NOTES.TXT"), 1},
        FilterCase{"only the file name is tested", NameOn("d*", 0, 0), File("/d/notes.txt"), 0},
        FilterCase{"a separator matches no file name", NameOn("d/*", 0, 0), File("/d/notes.txt"), 0},
        FilterCase{"whole path with sub-folders on", NameOn("*/d/*", 0, 1), File("/d/notes.txt"), 1},
        FilterCase{"folders pass with sub-folders off", NameOn("*.txt", 0, 0), Folder("/d/src"), 1},
        FilterCase{"folders are tested with sub-folders on", NameOn("*.txt", 0, 1), Folder("/d/src"), 0},
        FilterCase{"last 30 days, 20 days ago", DateOn(kFilterDays, {}, {}, 0, 30), File("/f", At(2025, 2, 9)), 1},
        FilterCase{"last 30 days, 40 days ago", DateOn(kFilterDays, {}, {}, 0, 30), File("/f", At(2025, 1, 20)), 0},
        // Twelve 30-day months: from 1 March, 30 days back is "31 January", one day less than the real 30 days.
        FilterCase{"30-day months, 31 January", DateOn(kFilterDays, {}, {}, 0, 30), File("/f", At(2025, 1, 31)), 1},
        FilterCase{"30-day months, 30 January", DateOn(kFilterDays, {}, {}, 0, 30), File("/f", At(2025, 1, 30)), 0},
        FilterCase{"last 3 months, first day", DateOn(kFilterMonths, {}, {}, 3, 0), File("/f", At(2024, 12, 1)), 1},
        FilterCase{"last 3 months, day before", DateOn(kFilterMonths, {}, {}, 3, 0), File("/f", At(2024, 11, 30)), 0},
        FilterCase{"range includes the whole last day", DateOn(kFilterRange, Date(2024, 1, 1), Date(2024, 1, 31), 0, 0),
                   File("/f", At(2024, 1, 31, 18)), 1},
        FilterCase{"range includes the first day's start",
                   DateOn(kFilterRange, Date(2024, 1, 1, 15), Date(2024, 1, 31), 0, 0), File("/f", At(2024, 1, 1)), 1},
        FilterCase{"range ends with its last day", DateOn(kFilterRange, Date(2024, 1, 1), Date(2024, 1, 31), 0, 0),
                   File("/f", At(2024, 2, 1)), 0},
        FilterCase{"range starts with its first day", DateOn(kFilterRange, Date(2024, 1, 1), Date(2024, 1, 31), 0, 0),
                   File("/f", At(2023, 12, 31, 23, 59, 59)), 0},
        FilterCase{"29 February of a common year ends with the 28th",
                   DateOn(kFilterRange, Date(2022, 2, 1), SystemTime{2023, 2, 0, 29}, 0, 0),
                   File("/f", At(2023, 2, 28, 12)), 1},
        FilterCase{"29 February of a common year stops before March",
                   DateOn(kFilterRange, Date(2022, 2, 1), SystemTime{2023, 2, 0, 29}, 0, 0), File("/f", At(2023, 3, 1)),
                   0},
        FilterCase{"unknown date type", DateOn(7, {}, {}, 0, 0), File("/f", At(1990, 1, 1)), 1},
        FilterCase{"1023 bytes are 0 KiB, at least 1", SizeOn(kFilterAtLeast, 0, 0, 1, 0), File("/f", kNow, 0), 0},
        FilterCase{"at most, on the bound", SizeOn(kFilterAtMost, 0, 0, 0, 10), File("/f", kNow, 10), 1},
        FilterCase{"at most, above", SizeOn(kFilterAtMost, 0, 0, 0, 10), File("/f", kNow, 11), 0},
        FilterCase{"range, inside", SizeOn(kFilterRange, 5, 10, 0, 0), File("/f", kNow, 5), 1},
        FilterCase{"range, below", SizeOn(kFilterRange, 5, 10, 0, 0), File("/f", kNow, 4), 0},
        FilterCase{"unknown size type", SizeOn(3, 0, 0, 0, 0), File("/f", kNow, 4), 1},
        FilterCase{"read-only mask passes a read-only archive file", AttribOn(kAttrReadOnly, 0),
                   File("/f", kNow, 1, kAttrReadOnly | kAttrArchive), 1},
        FilterCase{"exact read-only rejects a read-only archive file", AttribOn(kAttrReadOnly, 1),
                   File("/f", kNow, 1, kAttrReadOnly | kAttrArchive), 0},
        FilterCase{"exact compares the folder bit too", AttribOn(kAttrHidden, 1),
                   Candidate("/.d", kNow, 0, kAttrHidden | kAttrDirectory), 0},
        FilterCase{"no common bit", AttribOn(kAttrHidden | kAttrSystem, 0), File("/f"), 0}));

TEST(MatchFilter, MissingRecordsNeverMatch) {
  FilterSet f;
  // A default filter passes every candidate it is compared with in the table, so the 0 here comes
  // from the null pointer and not from a mismatch.
  EXPECT_EQ(MatchFilter(nullptr, &f), 0);
  EXPECT_EQ(MatchFilter(&f, nullptr), 0);
}

TEST(FilterDefaults, DateRangeEndsNowAndStartsOneYearEarlierAtMidnight) {
  FilterSet set;
  // Changed beforehand to show that the call resets members that already hold values.
  set.name.fAll = 0;
  ASSERT_EQ(AllocateFilterMember(nullptr, set, At(2024, 2, 29, 13, 14, 15)), 1);
  EXPECT_EQ(set.name, NameFilter{});
  EXPECT_EQ(set.date.stTo, SystemTimeFromFileTime(At(2024, 2, 29, 13, 14, 15)));
  // One year before 29 February is no calendar date; it is kept as it is.
  EXPECT_EQ(set.date.stFrom.wYear, 2023);
  EXPECT_EQ(set.date.stFrom.wMonth, 2);
  EXPECT_EQ(set.date.stFrom.wDay, 29);
  // The fields are unsigned, so a sum of zero proves that each of them is zero.
  EXPECT_EQ(set.date.stFrom.wHour + set.date.stFrom.wMinute + set.date.stFrom.wSecond, 0);
  EXPECT_EQ(set.size, SizeFilter{});
  EXPECT_EQ(set.attrib, AttribFilter{});
}

TEST(CopyFilterSet, CopiesEveryFieldButTheTimesOfDay) {
  FilterSet from = NameOn("*.c", 1, 1);
  from.date = {0, kFilterRange, Date(2020, 5, 6, 7), Date(2021, 8, 9, 10), 11, 12};
  from.size = {0, 1, 2, 3, 4, 5};
  from.attrib = {0, 0x21, 1};
  FilterSet to;
  // The target starts with hours 22 and 23, unlike the source's 7 and 10, so the checks below can
  // tell which side the hour came from.
  to.date.stFrom = Date(1999, 1, 1, 22);
  to.date.stTo = Date(1999, 1, 1, 23);
  CopyFilterSet(from, to);
  EXPECT_EQ(to.name, from.name);
  EXPECT_EQ(to.size, from.size);
  EXPECT_EQ(to.attrib, from.attrib);
  EXPECT_EQ(to.date.nType, kFilterRange);
  EXPECT_EQ(to.date.nMonth, 11u);
  EXPECT_EQ(to.date.nDay, 12u);
  EXPECT_EQ(std::tie(to.date.stFrom.wYear, to.date.stFrom.wMonth, to.date.stFrom.wDay, to.date.stFrom.wHour),
            std::make_tuple(uint16_t{2020}, uint16_t{5}, uint16_t{6}, uint16_t{22}));
  EXPECT_EQ(std::tie(to.date.stTo.wYear, to.date.stTo.wMonth, to.date.stTo.wDay, to.date.stTo.wHour),
            std::make_tuple(uint16_t{2021}, uint16_t{8}, uint16_t{9}, uint16_t{23}));
}

TEST(GetFilterFromFile, DescribesTheFile) {
  test::TempDir dir;
  // One byte short of a KiB: sizes are rounded down, so 1023 bytes count as 0 and the 2048 bytes
  // further down as 2.
  const std::string path = dir.Write("small.bin", std::string(1023, 'x'));
  const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  FilterSet c;
  ASSERT_EQ(GetFilterFromFile(nullptr, path, c), 1);
  EXPECT_EQ(c.name.pszName, path);
  EXPECT_EQ(c.date.stFrom, SystemTimeFromFileTime(FileTimeFromUnix(1700000000)));
  EXPECT_EQ(c.date.stTo, c.date.stFrom);
  EXPECT_EQ(c.size.dwMin, 0u);
  EXPECT_EQ(c.size.dwAtMost, 0u);
  EXPECT_EQ(c.attrib.dwAttrib, kAttrNormal);

  dir.Write("sub/big.bin", std::string(2048, 'x'));
  // The same record is used again without clearing, so each call has to overwrite what the
  // previous file left in it.
  ASSERT_EQ(GetFilterFromFile(nullptr, dir.File("sub/big.bin"), c), 1);
  EXPECT_EQ(c.size.dwAtLeast, 2u);
  ASSERT_EQ(GetFilterFromFile(nullptr, dir.File("sub"), c), 1);
  EXPECT_EQ(c.attrib.dwAttrib, kAttrDirectory);
}

TEST(GetFilterFromFile, MissingFileIsReportedUnderEachName) {
  test::TempDir dir;
  // Both entry points report the same error code; they differ in the function name that appears in
  // the caption and the message, so the name selects the call as well as the expected text.
  for (const char* op : {"GetFilterFromFile()", "GetFilterFromPidl()"}) {
    test::RecordingSink sink;
    test::LogCapture log;
    FilterSet c;
    const std::string missing = dir.File("gone");
    const int result = std::string(op) == "GetFilterFromFile()" ? GetFilterFromFile(&sink, missing, c)
                                                                : GetFilterFromPidl(&sink, missing, c);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(LastErrorCode, 2026u);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_EQ(sink.errors[0].caption, op);
    EXPECT_EQ(sink.errors[0].text, std::string(op) + " : FindFirstFile() failed for " + missing + " with errno 2");
    // The failure is logged once in addition to being shown through the sink.
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

}  // namespace
}  // namespace tessaro
