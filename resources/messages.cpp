/*
 * Builds the message tables at compile time, finds texts by number and fills in their arguments.
 * FormatMessage passes the text from MessageText to FormatText, which walks it once and takes the
 * arguments in order, leaving integer and character conversions to AppendNumber. The argument's
 * own type decides how it is read, so a mismatch with the text gives an empty text or 0 instead of
 * undefined behaviour. The extractor build keeps a filtered shared table and looks in its own
 * table first.
 */
#include "resources/messages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace tessaro {
namespace {

struct MessageEntry {
  int id;
  std::string_view text;
};

// The length comes from sizeof less the final NUL, so texts with embedded NULs keep their full
// length.
#define TESSARO_MESSAGE(name, id, text) MessageEntry{id, std::string_view(text, sizeof(text) - 1)},
constexpr MessageEntry kAllMessages[] = {
#include "resources/message_texts.inc"
};
#undef TESSARO_MESSAGE

#ifdef TESSARO_EXTRACTOR_MESSAGES
// The extractor program keeps the texts its windows and the engine parts it is made of can show: the
// list view's columns, the date-and-size line and the failure messages, less those of the settings
// store, mail, the Internet, keys and logins, and wiping.
constexpr bool ExtractorShows(int id) {
  if (id >= 1600 && id <= 1609) return true;
  if (id == 1776) return true;
  // From 2000 on a number is kept unless excluded here or below: 2040 stays, 2045 goes, 2560
  // stays, and 2598 and above go.
  if (id < 2000 || (id >= 2034 && id <= 2039) || (id >= 2044 && id <= 2047)) return false;
  return !(id == 2558 || (id >= 2562 && id <= 2579) || id >= 2598);
}
// Counted in a pass of its own, because the array below needs its size as a constant.
constexpr size_t kShownCount = [] {
  size_t n = 0;
  for (const MessageEntry& e : kAllMessages) n += ExtractorShows(e.id) ? 1 : 0;
  return n;
}();
constexpr auto kMessages = [] {
  std::array<MessageEntry, kShownCount> shown{};
  size_t i = 0;
  for (const MessageEntry& e : kAllMessages) {
    if (ExtractorShows(e.id)) shown[i++] = e;
  }
  return shown;
}();
#else
constexpr const auto& kMessages = kAllMessages;
#endif

constexpr bool SortedById() {
  for (size_t i = 1; i < std::size(kMessages); ++i) {
    // Equal neighbours fail too. The binary search in MessageText relies on this order.
    if (kMessages[i - 1].id >= kMessages[i].id) return false;
  }
  return true;
}
static_assert(SortedById(), "message_texts.inc must be sorted by number without duplicates");

#ifdef TESSARO_EXTRACTOR_MESSAGES
// The extractor program's table: its own texts (title, combo-box lists) in place of the main program's,
// the shared ones for the rest.
#define TESSARO_MESSAGE(name, id, text) MessageEntry{id, std::string_view(text, sizeof(text) - 1)},
constexpr MessageEntry kOwnMessages[] = {
#include "resources/extractor_message_texts.inc"
};
#undef TESSARO_MESSAGE
#endif

// Appends one integer conversion, keeping the flags and width written in the text.
void AppendNumber(std::string& out, std::string_view flags, bool isLong, char conv, const MessageArg* arg) {
  // Both variables carry the same bits, so either kind of number suits either kind of conversion;
  // a missing argument or a text leaves them 0.
  long long s = 0;
  unsigned long long u = 0;
  if (arg) {
    if (auto p = std::get_if<long long>(arg)) {
      s = *p;
      u = static_cast<unsigned long long>(*p);
    }
    if (auto p = std::get_if<unsigned long long>(arg)) {
      u = *p;
      s = static_cast<long long>(*p);
    }
  }
  std::string spec = "%";
  spec.append(flags);
  char buf[128];
  switch (conv) {
    case 'd':
    case 'i':
      // The value is passed as long long, so the length is rewritten to match: "%05d" becomes
      // "%05lld".
      spec += "lld";
      std::snprintf(buf, sizeof buf, spec.c_str(), s);
      break;
    case 'x':
    case 'X':
    case 'o':
    case 'u':
      // As in the C library, %x and %u without 'l' take a 32-bit unsigned value.
      if (!isLong) u &= 0xFFFFFFFFull;
      spec += "ll";
      spec += conv;
      std::snprintf(buf, sizeof buf, spec.c_str(), u);
      break;
    case 'c':
      // The flags and width are not applied to a character, and a zero character appends nothing.
      buf[0] = static_cast<char>(s);
      buf[1] = '\0';
      break;
    default: buf[0] = '\0';
  }
  out += buf;
}

}  // namespace

std::string_view MessageText(int id) {
#ifdef TESSARO_EXTRACTOR_MESSAGES
  // Searched from end to end, as the order check covers kMessages only. A number found here hides
  // the shared text.
  for (const MessageEntry& own : kOwnMessages) {
    if (own.id == id) return own.text;
  }
#endif
  auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), id,
                             [](const MessageEntry& e, int v) { return e.id < v; });
  // lower_bound gives the first entry not below id, which may belong to a larger number.
  if (it == std::end(kMessages) || it->id != id) return {};
  return it->text;
}

std::string FormatText(std::string_view format, std::span<const MessageArg> args) {
  std::string out;
  out.reserve(format.size() + 64);
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // %[flags][width][.precision][length]conversion
    size_t j = i + 1;
    size_t flagsStart = j;
    while (j < format.size() && std::string_view("-+ #0123456789.").find(format[j]) != std::string_view::npos) ++j;
    std::string_view flags = format.substr(flagsStart, j - flagsStart);
    bool isLong = false;
    while (j < format.size() && (format[j] == 'l' || format[j] == 'h' || format[j] == 'z')) {
      // 'l' and 'z' keep the full 64 bits; 'h' is accepted but has no effect of its own.
      isLong = isLong || format[j] != 'h';
      ++j;
    }
    // The text ends inside a conversion, so the rest is copied as written.
    if (j >= format.size()) {
      out.append(format.substr(i));
      break;
    }
    char conv = format[j];
    const MessageArg* arg = next != args.end() ? &*next : nullptr;
    // An unknown conversion uses up an argument too, although it prints nothing.
    if (next != args.end()) ++next;
    if (conv == 's') {
      std::string_view text;
      if (arg) {
        if (auto p = std::get_if<std::string_view>(arg)) text = *p;
      }
      std::string spec = "%";
      spec.append(flags);
      spec += "s";
      // A plain %s copies the view whole, embedded NULs included; with flags the text goes through
      // snprintf, which stops at the first NUL.
      if (flags.empty()) {
        out.append(text);
      } else {
        std::string copy(text);
        // The first call only measures. For "%-5s" and "ab" n is 5; the buffer gets 6 bytes for
        // the closing NUL and is then cut back to 5.
        int n = std::snprintf(nullptr, 0, spec.c_str(), copy.c_str());
        std::string buf(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
        std::snprintf(buf.data(), buf.size(), spec.c_str(), copy.c_str());
        buf.resize(static_cast<size_t>(std::max(n, 0)));
        out += buf;
      }
    } else {
      AppendNumber(out, flags, isLong, conv, arg);
    }
    // The loop's own increment then steps past the conversion character.
    i = j;
  }
  return out;
}

std::string FormatMessage(int id, std::initializer_list<MessageArg> args) { return FormatText(MessageText(id), args); }

}  // namespace tessaro
