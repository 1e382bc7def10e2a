#include "tests/net/mime_reader.h"

#include "tests/support/temp_dir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tessaro::test {
namespace {

// The default policy supplies parsed addresses and decoded header texts. "subject" is written only
// if the header exists, while "receipt" is written in either case and is empty without the header.
constexpr const char* kParser = R"PY(
import email, email.policy, os, sys
msg = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
out = sys.argv[2]
def put(name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('utf-8'))
put('headers', '\n'.join(k.lower() for k in msg.keys()))
for field in ('to', 'cc'):
    lines = []
    for header in msg.get_all(field, []):
        for a in header.addresses:
            lines.append(a.display_name + '|' + a.addr_spec)
    put(field, '\n'.join(lines))
if msg['subject'] is not None:
    put('subject', str(msg['subject']))
put('receipt', str(msg.get('disposition-notification-to', '')))
count = 0
for part in msg.walk():
    if part.is_multipart():
        continue
    if part.get_content_disposition() == 'attachment':
        put('attach%d.name' % count, part.get_filename() or '')
        put('attach%d.data' % count, part.get_payload(decode=True))
        count += 1
    elif part.get_content_type() == 'text/plain':
        put('text', part.get_payload(decode=True))
put('count', str(count))
)PY";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // An empty file gives an empty list, so no recipients means size 0, not one empty string.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string MakeFolder(const std::string& parent, const std::string& name) {
  const std::string folder = parent + "/" + name;
  std::filesystem::create_directories(folder);
  return folder;
}

void WriteScript(const std::string& path, const std::string& body) {
  // The temporary stream is closed at the end of this statement. A script still open for writing
  // could not be executed.
  std::ofstream(path, std::ios::binary) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
}

ParsedMail ParseMail(const std::string& messageFile, const std::string& workFolder) {
  const std::string script = workFolder + "/parse.py";
  std::ofstream(script) << kParser;
  // The quotes allow blanks in the paths, but a path must not contain a single quote itself.
  const std::string command = "python3 '" + script + "' '" + messageFile + "' '" + workFolder + "'";
  ParsedMail mail;
  // If Python is absent or the script raises an error, the result is returned with ok still false.
  if (std::system(command.c_str()) != 0) return mail;
  const auto file = [&](const std::string& name) { return ReadFile(workFolder + "/" + name); };
  mail.headerNames = Lines(file("headers"));
  mail.to = Lines(file("to"));
  mail.cc = Lines(file("cc"));
  struct stat st {};
  // The file's existence tells an empty subject from a missing one; its content could not.
  mail.hasSubject = stat((workFolder + "/subject").c_str(), &st) == 0;
  mail.subject = file("subject");
  mail.receiptTo = file("receipt");
  mail.text = file("text");
  const int count = std::atoi(file("count").c_str());
  for (int i = 0; i < count; ++i) {
    mail.attachments.push_back({file("attach" + std::to_string(i) + ".name"), file("attach" + std::to_string(i) + ".data")});
  }
  mail.ok = true;
  return mail;
}

}  // namespace tessaro::test
