/*
 * Converts the date part of a SystemTime to text and back. The order number sets the place of
 * year, month and day in both directions, and the overloads without one ask the locale for it.
 * Parsing gathers all three numbers first and writes to `st` once every check has passed.
 */
#include "selection/filter_date_text.h"

#include "platform/file_time_text.h"
#include "platform/locale_date.h"

namespace tessaro {
namespace {

// A run of 1 to `maxDigits` digits at `*pos`; moves `*pos` behind it.
bool ReadNumber(std::string_view text, size_t* pos, size_t maxDigits, int* value) {
  size_t i = *pos;
  int v = 0;
  while (i < text.size() && i - *pos < maxDigits && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
  if (i == *pos) return false;
  *pos = i;
  *value = v;
  return true;
}

}  // namespace

std::string DateToText(const SystemTime& st, int order, char separator) {
  CalendarTime ct;
  ct.year = st.wYear;
  ct.month = st.wMonth;
  ct.day = st.wDay;
  std::string text = FormatDateText(ct, order, separator);
  if (text.size() > 11) text.resize(11);
  return text;
}

std::string DateToText(const SystemTime& st) { return DateToText(st, LocaleDateOrder(), LocaleDateSeparator()); }

// `order` indexes the width table, so it must be 0, 1 or 2.
bool DateFromText(std::string_view text, int order, SystemTime* st) {
  // Field widths in reading order.
  const size_t widths[3][3] = {{2, 2, 4}, {2, 2, 4}, {4, 2, 2}};
  int numbers[3] = {0, 0, 0};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (pos >= text.size()) return false;
      // In "12/345/2000" the day stops at 34, the 5 is taken as the separator, and the slash after
      // it fails as a number.
      ++pos;  // exactly one separator of any kind
    }
    if (!ReadNumber(text, &pos, widths[order][i], &numbers[i])) return false;
  }
  if (pos != text.size()) return false;
  int year = numbers[2], month = numbers[0], day = numbers[1];
  if (order == 1) {
    day = numbers[0];
    month = numbers[1];
  } else if (order == 2) {
    year = numbers[0];
    month = numbers[1];
    day = numbers[2];
  }
  // The length of the month is not checked, so 31 April is accepted; the filter's range test
  // counts it as 30 April.
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  // "3/7/99" in order 0 gives 7 March 1999.
  if (year < 100) year += 1900;
  st->wYear = static_cast<uint16_t>(year);
  st->wMonth = static_cast<uint16_t>(month);
  st->wDay = static_cast<uint16_t>(day);
  return true;
}

bool DateFromText(std::string_view text, SystemTime* st) { return DateFromText(text, LocaleDateOrder(), st); }

}  // namespace tessaro
