/*
 * Turns what a user typed as mail recipients into checked names and addresses. SplitMailNames cuts
 * a field into single entries, and ResolveMailName takes one entry apart and accepts or refuses it
 * as a whole. It corrects nothing beyond outer blanks and quotes.
 */
#include "net/mail_address.h"

#include <algorithm>

namespace tessaro {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A plain address: one "@" between a local part and a domain of visible ASCII without the characters
// that separate or quote addresses. A leading "-" is refused too: the address is also handed to other
// programs as an argument.
bool IsPlainAddress(std::string_view a) {
  if (a.empty() || a.size() > 254 || a.front() == '-') return false;
  const size_t at = a.find('@');
  // "ann@host" passes; "@host", "ann@", "ann" and "a@b@c" do not.
  if (at == 0 || at == std::string_view::npos || at + 1 == a.size() || a.find('@', at + 1) != std::string_view::npos)
    return false;
  static constexpr std::string_view kSpecials = "<>()[]\\,;:\"";
  return std::all_of(a.begin(), a.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && kSpecials.find(c) == std::string_view::npos;
  });
}

bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    // Where char is signed, UTF-8 bytes would compare as negative without the cast, and every
    // accented name would be refused.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

}  // namespace

std::optional<MailRecipient> ResolveMailName(std::string_view typed, int recipientClass) {
  typed = Trim(typed);
  std::string_view name;
  std::string_view address = typed;
  if (const size_t open = typed.find('<'); open != std::string_view::npos) {
    if (typed.back() != '>') return std::nullopt;
    name = Trim(typed.substr(0, open));
    address = Trim(typed.substr(open + 1, typed.size() - open - 2));
    // The length test keeps a lone quote from counting as both ends, which would make size - 2
    // wrap.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  }
  if (!IsPlainAddress(address) || HasControl(name)) return std::nullopt;
  MailRecipient recipient;
  recipient.recipientClass = recipientClass;
  recipient.address = std::string(address);
  recipient.name = name.empty() ? recipient.address : std::string(name);
  return recipient;
}

std::vector<std::string> SplitMailNames(std::string_view field) {
  std::vector<std::string> names;
  size_t start = 0;
  // The last piece sets end to the field's size and start to one beyond it, which ends the loop.
  // For "a;b" start runs 0, 2, 4.
  while (start <= field.size()) {
    size_t end = field.find_first_of(";\n", start);
    if (end == std::string_view::npos) end = field.size();
    std::string_view name = field.substr(start, end - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
    start = end + 1;
  }
  return names;
}

}  // namespace tessaro
