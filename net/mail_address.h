#pragma once
// Recipients of a mail: the names typed in the To and Cc fields resolved to a display name and an
// address. A typed name is either "Name <address>" or a plain address; anything that could end a
// header line or start another address is refused, so a name can never add a header or a recipient.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

enum MailRecipientClass : int { kMailTo = 1, kMailCc = 2 };

struct MailRecipient {
  int recipientClass = kMailTo;
  std::string name;     // the display name: the typed name, or the address when none was typed
  std::string address;  // user@domain
};

// The recipient a typed name stands for; nothing when it cannot be resolved.
std::optional<MailRecipient> ResolveMailName(std::string_view typed, int recipientClass);

// A field's text split at ";" and line feeds, leading blanks of each name skipped, empty names left out.
std::vector<std::string> SplitMailNames(std::string_view field);

}  // namespace tessaro
