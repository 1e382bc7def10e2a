#pragma once
// The date texts of the filter's date page: the locale's date order and separator, "MM/dd/yyyy" and its
// siblings, read back leniently (any one character between the numbers, two-digit years of the 1900s).

#include <string>
#include <string_view>

#include "selection/filter.h"

namespace tessaro {

// The date of `st` in the locale's order with its separator (at most 11 characters).
std::string DateToText(const SystemTime& st);
// The same with an explicit order (0 month-day-year, 1 day-month-year, 2 year-month-day).
std::string DateToText(const SystemTime& st, int order, char separator);

// Reads three numbers in the locale's order: runs of digits (at most two for a month or day, four for a
// year) separated by exactly one character. True with year, month and day of `st` set; false, `st`
// unchanged, for a month outside 1-12, a day outside 1-31 or text of another shape. Years below 100
// have 1900 added.
bool DateFromText(std::string_view text, SystemTime* st);
bool DateFromText(std::string_view text, int order, SystemTime* st);

}  // namespace tessaro
