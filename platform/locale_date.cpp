#include "platform/locale_date.h"

#include <langinfo.h>

#include <clocale>
#include <string_view>

namespace tessaro {
namespace {

// Makes the environment's locale the C library's once, so nl_langinfo answers for the user.
void EnsureLocale() {
  static const bool done = [] {
    std::setlocale(LC_TIME, "");
    return true;
  }();
  (void)done;
}

std::string_view DateFormat() {
  EnsureLocale();
  const char* f = nl_langinfo(D_FMT);
  return f ? std::string_view(f) : std::string_view("%m/%d/%y");
}

}  // namespace

int LocaleDateOrder() {
  std::string_view f = DateFormat();
  // "%D" and "%x" stand for month/day/year.
  for (size_t i = 0; i + 1 < f.size(); ++i) {
    if (f[i] != '%') continue;
    switch (f[i + 1]) {
      case 'm':
      case 'D':
      case 'b':
      case 'B': return 0;
      case 'd':
      case 'e': return 1;
      case 'y':
      case 'Y':
      case 'F': return 2;
      default: break;
    }
  }
  return 0;
}

char LocaleDateSeparator() {
  std::string_view f = DateFormat();
  if (f == "%D") return '/';
  if (f == "%F") return '-';
  // The first character between two conversions.
  for (size_t i = 0; i + 2 < f.size(); ++i) {
    if (f[i] == '%' && f[i + 2] != '%') return f[i + 2];
  }
  return '/';
}

char LocaleTimeSeparator() {
  EnsureLocale();
  const char* f = nl_langinfo(T_FMT);
  std::string_view t = f ? std::string_view(f) : std::string_view("%H:%M:%S");
  if (t == "%T" || t == "%r" || t == "%R") return ':';
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i] == '%' && t[i + 2] != '%') return t[i + 2];
  }
  return ':';
}

}  // namespace tessaro
