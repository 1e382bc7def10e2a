#pragma once
// Reads a saved mail with Python's `email` package, an independent MIME parser: the headers, the
// recipients, the subject, the text and every attachment, as the receiving side sees them.

#include <string>
#include <vector>

namespace tessaro::test {

struct ParsedAttachment {
  std::string fileName;
  std::string bytes;
};

struct ParsedMail {
  bool ok = false;
  std::vector<std::string> headerNames;  // lower case, in order
  std::vector<std::string> to;           // "display name|address"
  std::vector<std::string> cc;
  std::string subject;
  bool hasSubject = false;
  std::string receiptTo;  // Disposition-Notification-To
  std::string text;       // the text part, decoded
  std::vector<ParsedAttachment> attachments;
};

// Parses `messageFile`; `workFolder` is an empty folder for the parser's output.
ParsedMail ParseMail(const std::string& messageFile, const std::string& workFolder);

// A stand-in program: a shell script at `path` (made executable) with `body` after the "#!/bin/sh" line.
void WriteScript(const std::string& path, const std::string& body);

// A new empty folder `name` under `parent`; returns its path.
std::string MakeFolder(const std::string& parent, const std::string& name);

}  // namespace tessaro::test
