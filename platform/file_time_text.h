#pragma once
// Display texts and the comparable value of file times. The FILETIME is broken down into UTC calendar
// fields (no conversion to local time); the date picture follows the locale's date order and separator,
// the time is 24-hour with two digits per field and the locale's separator.

#include <cstdint>
#include <string>

#include "platform/file_time.h"

namespace tessaro {

// The date with an explicit order (0 "MM?dd?yyyy", 1 "dd?MM?yyyy", 2 "yyyy?MM?dd") and separator.
std::string FormatDateText(const CalendarTime& ct, int order, char separator);
// "HH?mm?ss" with the given separator.
std::string FormatTimeText(const CalendarTime& ct, char separator);

// The same with the user's locale.
std::string DateText(FileTime ft);
std::string TimeText(FileTime ft);
// "%10s  %8s" of the date and time texts.
std::string DateTimeText(FileTime ft);

// Whole seconds since 1970-01-01 from the UTC calendar fields, for comparing two last-write times;
// 0 for years before 1970 or after 2038.
uint32_t ComparableTimeValue(FileTime ft);

}  // namespace tessaro
