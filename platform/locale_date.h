#pragma once
// The user's date order and separators, from the C library's locale.

namespace tessaro {

// 0 month-day-year, 1 day-month-year, 2 year-month-day.
int LocaleDateOrder();
char LocaleDateSeparator();
char LocaleTimeSeparator();

}  // namespace tessaro
