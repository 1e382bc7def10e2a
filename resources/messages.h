#pragma once
// The numbered message texts of the program, looked up by number, and their formatting.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "resources/message_ids.h"

namespace tessaro {

// The text of message `id`, exactly as the program shows it; empty when the table has no such number.
// Some texts (file-dialog filters) hold embedded NUL separators, so the view carries its length.
std::string_view MessageText(int id);

// One argument of a message: a text or a number. Numbers are converted by the conversion in the text
// (%d, %u, %ld, %lu, %x ...), so the type of the C argument list can never mismatch.
using MessageArg = std::variant<std::string_view, long long, unsigned long long>;

// Formats a printf-style text with typed arguments, in order. A missing argument formats as empty
// (or 0 for a number), an extra one is ignored; "%%" is a percent sign.
std::string FormatText(std::string_view format, std::span<const MessageArg> args);
inline std::string FormatText(std::string_view format, std::initializer_list<MessageArg> args) {
  return FormatText(format, std::span<const MessageArg>(args.begin(), args.size()));
}

// Shorthand: FormatText(MessageText(id), args).
std::string FormatMessage(int id, std::initializer_list<MessageArg> args);

// Helpers that turn C++ values into arguments without narrowing surprises.
inline MessageArg Arg(std::string_view s) { return s; }
inline MessageArg Arg(const std::string& s) { return std::string_view(s); }
inline MessageArg Arg(const char* s) { return std::string_view(s ? s : ""); }
inline MessageArg Arg(int v) { return static_cast<long long>(v); }
inline MessageArg Arg(long v) { return static_cast<long long>(v); }
inline MessageArg Arg(long long v) { return v; }
inline MessageArg Arg(unsigned v) { return static_cast<unsigned long long>(v); }
inline MessageArg Arg(unsigned long v) { return static_cast<unsigned long long>(v); }
inline MessageArg Arg(unsigned long long v) { return v; }

}  // namespace tessaro
