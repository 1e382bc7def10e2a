#include "platform/file_time_text.h"

#include <cstdio>

#include "platform/locale_date.h"

namespace tessaro {
namespace {

// Seconds from 1601-01-01 to 1970-01-01, and the first second of 2039.
constexpr uint64_t kSecondsTo1970 = kUnixEpochTicks / kTicksPerSecond;
constexpr uint64_t kSecondsTo2039 = kSecondsTo1970 + 2177452800ull;

}  // namespace

std::string FormatDateText(const CalendarTime& ct, int order, char separator) {
  int first = ct.month, second = ct.day, third = ct.year;
  const char* picture = "%02d%c%02d%c%04d";
  if (order == 1) {
    first = ct.day;
    second = ct.month;
  } else if (order == 2) {
    first = ct.year;
    second = ct.month;
    third = ct.day;
    picture = "%04d%c%02d%c%02d";
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, picture, first, separator, second, separator, third);
  return buf;
}

std::string FormatTimeText(const CalendarTime& ct, char separator) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", ct.hour, separator, ct.minute, separator, ct.second);
  return buf;
}

std::string DateText(FileTime ft) {
  return FormatDateText(FileTimeToCalendar(ft), LocaleDateOrder(), LocaleDateSeparator());
}

std::string TimeText(FileTime ft) { return FormatTimeText(FileTimeToCalendar(ft), LocaleTimeSeparator()); }

std::string DateTimeText(FileTime ft) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%10s  %8s", DateText(ft).c_str(), TimeText(ft).c_str());
  return buf;
}

uint32_t ComparableTimeValue(FileTime ft) {
  // Every fourth year of 1970 to 2038 is a leap year, so within that range the count from the
  // calendar fields equals the plain number of seconds since 1970.
  const uint64_t seconds = ft / kTicksPerSecond;
  if (seconds < kSecondsTo1970 || seconds >= kSecondsTo2039) return 0;
  return static_cast<uint32_t>(seconds - kSecondsTo1970);
}

}  // namespace tessaro
