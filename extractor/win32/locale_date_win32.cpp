// The user's date order and separators (platform/locale_date.h) from the Windows locale.
#include "extractor/win32/win32_text.h"
#include "platform/locale_date.h"

namespace tessaro {
namespace {

// A locale text too long for the buffer, or an empty one, gives the fallback; of a longer
// separator the first character is taken.
wchar_t LocaleChar(LCTYPE type, wchar_t fallback) {
  wchar_t buffer[8] = {};
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 8) > 0 && buffer[0] ? buffer[0] : fallback;
}

// Anything outside 1 to 127 would not fit one UTF-8 byte.
char Ascii(wchar_t c, char fallback) { return c > 0 && c < 128 ? static_cast<char>(c) : fallback; }

}  // namespace

int LocaleDateOrder() {
  const wchar_t order = LocaleChar(LOCALE_IDATE, L'0');
  // '2' gives 2; an unexpected character gives 0.
  return order >= L'0' && order <= L'2' ? order - L'0' : 0;
}

char LocaleDateSeparator() { return Ascii(LocaleChar(LOCALE_SDATE, L'/'), '/'); }

char LocaleTimeSeparator() { return Ascii(LocaleChar(LOCALE_STIME, L':'), ':'); }

}  // namespace tessaro
