#pragma once
// The message the mail dialog sends, written as MIME: a text part with the body and one base64
// attachment per file, named after the file. Typed texts reach the header only as quoted strings or
// encoded words, so a line break in a subject or a name cannot add a header.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/mail_address.h"

namespace tessaro {

struct MailAttachment {
  std::string path;      // the full path, read when the message is written
  std::string fileName;  // the name the recipient sees
};

struct MailMessage {
  std::vector<MailRecipient> recipients;
  std::optional<std::string> subject;  // none: the message has no subject
  std::string body;
  bool receiptRequested = false;
  std::string receiptAddress;  // where the receipt goes (Disposition-Notification-To)
  std::vector<MailAttachment> attachments;
};

// "This Message was sent using %s\r\n\r\n" with the program's line, then the note.
std::string MailBody(std::string_view programLine, std::string_view note);

// The address a sendmail program gives the user's own mail: login name at host name.
std::string LocalMailAddress();

// A header field's value for `text`: one line (control characters become blanks), unchanged when it
// is printable ASCII, else RFC 2047 words.
std::string EncodeHeaderText(std::string_view text);

// Writes the message in pieces to `out` (false from `out` stops). Returns false with errno set when an
// attachment cannot be read or `out` refused a piece.
using MailOutput = std::function<bool(std::string_view piece)>;
bool WriteMimeMessage(const MailMessage& message, const MailOutput& out);

}  // namespace tessaro
