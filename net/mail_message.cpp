/*
 * Builds a mail as MIME text and hands it piece by piece to an output function. WriteMimeMessage
 * sends the header and the body part first, then each attachment through WriteFilePart, and last
 * the closing boundary. One boundary, made anew for each message, ties these pieces together.
 * Names and subjects pass through OneLine before they are quoted or encoded, while addresses are
 * written as they stand and must have been checked before.
 */
#include "net/mail_message.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "net/base64.h"
#include "platform/file.h"
#include "platform/hex.h"
#include "platform/random_bytes.h"

namespace tessaro {
namespace {

constexpr size_t kLineBytes = 57;  // 76 base64 characters per line
// A multiple of 57, and so of 3: a full chunk of 58,368 bytes ends with a full line and without
// "=", so the chunks join into one base64 text.
constexpr size_t kChunk = kLineBytes * 1024;

bool IsPrintableAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

std::string OneLine(std::string_view typed) {
  std::string text(typed);
  for (char& c : text) {
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

// A display name as a quoted string, or as encoded words when it is not printable ASCII.
std::string MailboxText(const MailRecipient& r) {
  const std::string line = OneLine(r.name);
  std::string name;
  // Text that contains "=?" is encoded although it is printable, since a mail reader could take it
  // for an encoded word.
  if (IsPrintableAscii(line) && line.find("=?") == std::string::npos) {
    name = "\"";
    for (char c : line) {
      if (c == '"' || c == '\\') name += '\\';
      name += c;
    }
    name += '"';
  } else {
    name = EncodeHeaderText(line);
  }
  return name + " <" + r.address + ">";
}

std::string AddressList(const MailMessage& m, int recipientClass) {
  std::string list;
  for (const MailRecipient& r : m.recipients) {
    if (r.recipientClass != recipientClass) continue;
    // A line that starts with a blank continues the header field, so a long list stays one field.
    if (!list.empty()) list += ",\n ";
    list += MailboxText(r);
  }
  return list;
}

// The file name as an RFC 2231 parameter: percent-encoded UTF-8.
std::string FileNameParameter(std::string_view name) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$&+-.^_`|~";
  std::string out = "filename*=UTF-8''";
  for (char c : name) {
    if (kPlain.find(c) != std::string_view::npos) {
      out += c;
    } else {
      // Unsigned, so that the shift yields an index from 0 to 15: the byte 0xC3 becomes "%C3", a
      // blank "%20".
      const auto u = static_cast<uint8_t>(c);
      out += '%';
      out += "0123456789ABCDEF"[u >> 4];
      out += "0123456789ABCDEF"[u & 15];
    }
  }
  return out;
}

// Base64 in lines of 76 characters.
std::string Base64Lines(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += kLineBytes) {
    AppendBase64(bytes.substr(i, kLineBytes), out);
    out += '\n';
  }
  return out;
}

std::string NewBoundary() {
  std::array<uint8_t, 16> random{};
  FillRandomBytes(random);
  // "=_" never occurs in base64 text, so no part can contain the boundary.
  return "=_tessaro_" + BytesToHex(random);
}

// Reads the file chunk by chunk, so the memory used does not grow with its size.
bool WriteFilePart(const MailAttachment& a, const std::string& boundary, const MailOutput& out) {
  File file;
  if (!file.Open(a.path, File::Mode::Read)) return false;
  const std::string header = "--" + boundary +
                             "\nContent-Type: application/octet-stream\n"
                             "Content-Transfer-Encoding: base64\n"
                             "Content-Disposition: attachment; " +
                             FileNameParameter(a.fileName) + "\n\n";
  if (!out(header)) return false;
  std::string chunk(kChunk, '\0');
  for (;;) {
    const ptrdiff_t n = file.Read(chunk.data(), chunk.size());
    if (n < 0) return false;
    if (n == 0) return true;
    if (!out(Base64Lines(std::string_view(chunk).substr(0, static_cast<size_t>(n))))) return false;
    // A partly filled chunk is taken as the end of the file, as "=" may stand only there. A file
    // of exactly one chunk ends at the next read, with n == 0.
    if (static_cast<size_t>(n) < chunk.size()) return true;
  }
}

}  // namespace

std::string MailBody(std::string_view programLine, std::string_view note) {
  return "This Message was sent using " + std::string(programLine) + "\r\n\r\n" + std::string(note);
}

std::string LocalMailAddress() {
  std::string user;
  // Without a password entry the user stays empty and the result starts with "@", which
  // ResolveMailName refuses.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) user = pw->pw_name;
  std::array<char, 256> host{};
  // The last byte is kept back as a zero, since a host name cut short may come without its
  // terminator.
  if (gethostname(host.data(), host.size() - 1) != 0) host[0] = '\0';
  return user + "@" + std::string(host.data());
}

std::string EncodeHeaderText(std::string_view typed) {
  // A header text is one line: control characters become blanks before encoding.
  const std::string text = OneLine(typed);
  if (IsPrintableAscii(text) && text.find("=?") == std::string_view::npos) return std::string(text);
  // Words of at most 45 bytes (60 base64 characters), split only before a UTF-8 lead byte.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // 45 bytes make 60 digits and, with the 12 characters around them, a word of 72, within the 75
    // that RFC 2047 allows. If the cut would fall inside a character, it moves back to that
    // character's first byte. At least one byte is always taken, so malformed UTF-8 cannot stall
    // the loop.
    size_t end = std::min(text.size(), i + 45);
    while (end < text.size() && end > i + 1 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
    // Readers drop the line break and blank between two encoded words, so the text joins up again.
    if (!out.empty()) out += "\n ";
    out += "=?UTF-8?B?" + Base64(std::string_view(text).substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

bool WriteMimeMessage(const MailMessage& m, const MailOutput& out) {
  const std::string boundary = NewBoundary();
  std::string head = "MIME-Version: 1.0\n";
  if (const std::string to = AddressList(m, kMailTo); !to.empty()) head += "To: " + to + "\n";
  if (const std::string cc = AddressList(m, kMailCc); !cc.empty()) head += "Cc: " + cc + "\n";
  if (m.subject) head += "Subject: " + EncodeHeaderText(*m.subject) + "\n";
  // An address that does not resolve only leaves this field out; the message is still written.
  if (m.receiptRequested && ResolveMailName(m.receiptAddress, kMailTo))
    head += "Disposition-Notification-To: <" + m.receiptAddress + ">\n";
  head += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
  // The sentence before the first boundary belongs to no part; readers that know MIME skip it.
  head += "This is a message in MIME format.\n\n--" + boundary +
          "\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n";
  // In base64 the body's own CR LF pairs and long lines reach the reader unchanged.
  head += Base64Lines(m.body);
  if (!out(head)) return false;
  for (const MailAttachment& a : m.attachments) {
    if (!WriteFilePart(a, boundary, out)) return false;
  }
  // Each part ends with a line feed even when it is empty, so the boundary starts a line. The
  // trailing "--" marks the end of the last part.
  return out("--" + boundary + "--\n");
}

}  // namespace tessaro
