/*
 * Checks the conversions between Unix time, FileTime and calendar fields against fixed values and
 * by round trip. A FileTime counts 100-nanosecond ticks from the start of 1601, unsigned, so
 * earlier instants have no value of their own.
 */
#include "platform/file_time.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(FileTime, KnownInstantsConvertExactly) {
  struct Case {
    int64_t unixSeconds;
    uint32_t nanos;
    FileTime expected;
  };
  const Case cases[] = {
      {0, 0, 116444736000000000ull},
      {1, 500, 116444736010000005ull},
      {-11644473600, 0, 0},  // 1601-01-01
      {-11644473601, 0, 0},  // before 1601 clamps
      {4294967295ll, 0, 116444736000000000ull + 4294967295ull * 10000000ull},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileTimeFromUnix(c.unixSeconds, c.nanos), c.expected) << c.unixSeconds;
  }
  const timespec ts = FileTimeToTimespec(116444736010000005ull);
  EXPECT_EQ(ts.tv_sec, 1);
  EXPECT_EQ(ts.tv_nsec, 500);
}

TEST(FileTime, CalendarRoundTrips) {
  // 2000 is a leap year and 2100 is not, so 29 February and 1 March test the century rule. The
  // 2038 time is second 2147483648, one past the signed 32-bit range.
  const CalendarTime cases[] = {
      {1601, 1, 1, 0, 0, 0},   {1970, 1, 1, 0, 0, 0},  {2000, 2, 29, 23, 59, 59},
      {2038, 1, 19, 3, 14, 8}, {2100, 3, 1, 12, 0, 0}, {1999, 12, 31, 6, 30, 1},
  };
  for (const auto& c : cases) {
    const CalendarTime back = FileTimeToCalendar(CalendarToFileTime(c));
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    EXPECT_EQ(back.hour, c.hour);
    EXPECT_EQ(back.minute, c.minute);
    EXPECT_EQ(back.second, c.second);
  }
  // Pins an absolute value, since a round trip alone would miss an error that cancels out in both
  // directions.
  EXPECT_EQ(CalendarToFileTime({1970, 1, 1, 0, 0, 0}), kUnixEpochTicks);
}

// Archives carry any 64-bit value as a time: the conversion covers all of them without overflow.
TEST(FileTime, EveryValueConvertsToATimespec) {
  const struct {
    FileTime ft;
    int64_t sec;
    long nsec;
  } cases[] = {
      {0, -11644473600, 0},
      {kUnixEpochTicks - 1, -1, 999999900},
      {kUnixEpochTicks, 0, 0},
      {kUnixEpochTicks + 15, 0, 1500},
      {UINT64_MAX, 1833029933770, 955161500},
  };
  for (const auto& c : cases) {
    const timespec ts = FileTimeToTimespec(c.ft);
    EXPECT_EQ(ts.tv_sec, c.sec) << c.ft;
    EXPECT_EQ(ts.tv_nsec, c.nsec) << c.ft;
  }
}

}  // namespace
}  // namespace tessaro
