/*
 * Converts FILETIME ticks to and from Unix times and UTC calendar fields in integer arithmetic.
 * The calendar side goes through day counts: the two civil-date helpers use years that start on 1
 * March, so that a leap day comes last, grouped in 400-year eras of 146097 days.
 * FileTimeToCalendar and CalendarToFileTime shift those counts between the 1970 and 1601 epochs.
 */
#include "platform/file_time.h"

namespace tessaro {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Rounds towards minus infinity; plain division would put year -1 in era 0 and make yoe wrap.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months count from 0 (March) to 11 (February), and (153 * month + 2) / 5 gives the days before
  // each: 0, 31, 61 and so on.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1601-01-01 the era is 4 and doe is 306: 584388 + 306 - 719468 = -134774 days.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365: day 1460, the 29 February that ends the fourth
  // year, gives 1459 / 365 = 3, not 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int>(y + (m <= 2));
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

}  // namespace

FileTime FileTimeFromUnix(int64_t seconds, uint32_t nanoseconds) {
  const int64_t minSeconds = -static_cast<int64_t>(kUnixEpochTicks / kTicksPerSecond);
  if (seconds < minSeconds) return 0;
  return static_cast<uint64_t>(seconds - minSeconds) * kTicksPerSecond + nanoseconds / 100;
}

FileTime FileTimeFromTimespec(const timespec& ts) {
  return FileTimeFromUnix(ts.tv_sec, static_cast<uint32_t>(ts.tv_nsec));
}

timespec FileTimeToTimespec(FileTime ft) {
  // A FILETIME read from an archive may be any 64-bit value: it is split in unsigned arithmetic, where
  // nothing overflows, and the seconds of every value fit a 64-bit time_t.
  timespec ts{};
  if (ft >= kUnixEpochTicks) {
    const uint64_t after = ft - kUnixEpochTicks;
    ts.tv_sec = static_cast<time_t>(after / kTicksPerSecond);
    ts.tv_nsec = static_cast<long>(after % kTicksPerSecond * 100);
  } else {
    const uint64_t before = kUnixEpochTicks - ft;
    ts.tv_sec = -static_cast<time_t>(before / kTicksPerSecond);
    // tv_nsec may not be negative, so a fraction borrows one second: one tick before 1970 becomes
    // -1 s and 999999900 ns.
    if (const uint64_t rem = before % kTicksPerSecond) {
      --ts.tv_sec;
      ts.tv_nsec = static_cast<long>((kTicksPerSecond - rem) * 100);
    }
  }
  return ts;
}

CalendarTime FileTimeToCalendar(FileTime ft) {
  const uint64_t totalSeconds = ft / kTicksPerSecond;
  // totalSeconds counts from 1601-01-01; shift the day count to the 1970 epoch used by CivilFromDays.
  const int64_t daysSince1970 = static_cast<int64_t>(totalSeconds / 86400) + DaysFromCivil(1601, 1, 1);
  CalendarTime ct;
  CivilFromDays(daysSince1970, &ct.year, &ct.month, &ct.day);
  const uint64_t secOfDay = totalSeconds % 86400;
  ct.hour = static_cast<int>(secOfDay / 3600);
  ct.minute = static_cast<int>(secOfDay / 60 % 60);
  ct.second = static_cast<int>(secOfDay % 60);
  return ct;
}

FileTime CalendarToFileTime(const CalendarTime& ct) {
  const int64_t days = DaysFromCivil(ct.year, static_cast<unsigned>(ct.month), static_cast<unsigned>(ct.day)) -
                       DaysFromCivil(1601, 1, 1);
  const int64_t seconds = days * 86400 + ct.hour * 3600 + ct.minute * 60 + ct.second;
  // Dates before 1601 clamp to 0. Fractions of a second dropped by FileTimeToCalendar do not come
  // back here.
  if (seconds < 0) return 0;
  return static_cast<uint64_t>(seconds) * kTicksPerSecond;
}

}  // namespace tessaro
