// Sending through stand-in programs: a sendmail that saves what it reads, an xdg-email that saves its
// arguments. The saved message is read back with an independent MIME parser.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "net/mail_system.h"
#include "tests/net/mime_reader.h"
#include "tests/support/temp_dir.h"

namespace tessaro {
namespace {

using test::ParseMail;
using test::ReadFile;
using test::WriteScript;

// Every byte value, in a length that is not a multiple of three.
std::string AllBytes(size_t length) {
  std::string bytes(length, '\0');
  // 7 is odd, so i * 7 runs through all 256 values in each block of 256. Adding i / 256 shifts
  // every block by one: byte 0 is 0, byte 256 is 1, so a swapped or repeated block shows up in the
  // comparison.
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

// Line breaks of a typed header text become blanks.
std::string OneLine(std::string text) {
  // A CR LF pair gives two blanks, not one: "Hello\r\nBcc" becomes "Hello  Bcc".
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

class MailSendTest : public ::testing::Test {
 protected:
  MailMessage Message() {
    MailMessage m;
    // The results are dereferenced unchecked, so names used here must be ones that ResolveMailName
    // accepts. The quotes inside Carl's name have to survive the trip through the header.
    m.recipients = {*ResolveMailName("Alice Smith <alice@example.org>", kMailTo),
                    *ResolveMailName("bob@example.org", kMailTo),
                    *ResolveMailName("Carl \"C\" Jones <carl@example.org>", kMailCc)};
    m.subject = "Archive of May";
    m.body = MailBody("Tessaro for Windows 98, Version: 1.0.0007", "Here it is.\r\nRegards");
    // The sizes cover the ends of base64: 100001 and 2 bytes both leave two bytes over after the
    // groups of three, and the last file has none at all. The second name also tests a blank and
    // letters outside ASCII.
    m.attachments = {{dir.Write("archive.ksv98", AllBytes(100001)), "archive.ksv98"},
                     {dir.Write("Grüße 1.ksv98", AllBytes(2)), "Grüße 1.ksv98"},
                     {dir.Write("empty.ksv98", ""), "empty.ksv98"}};
    return m;
  }

  std::string SendmailStandIn() {
    const std::string script = dir.path() + "/sendmail";
    // Writes the arguments one per line and standard input unchanged. Both files are overwritten
    // by the next run, so a test has to read them before it sends again.
    WriteScript(script, "printf '%s\\n' \"$@\" > '" + dir.path() + "/args'\ncat > '" + dir.path() + "/saved.eml'");
    return script;
  }

  test::TempDir dir;
};

TEST_F(MailSendTest, SendmailGetsEveryRecipientTheTextAndEveryAttachmentByteForByte) {
  MailMessage m = Message();
  m.receiptRequested = true;
  m.receiptAddress = "me@example.org";
  const MailSystem system{MailSystem::Kind::Sendmail, SendmailStandIn()};
  ASSERT_EQ(SendMail(system, m), 0);
  // No address is on the command line: -t makes sendmail take the recipients from the headers, and
  // -oi keeps a line with a single dot from ending the message.
  EXPECT_EQ(ReadFile(dir.path() + "/args"), "-t\n-oi\n");

  const test::ParsedMail mail = ParseMail(dir.path() + "/saved.eml", test::MakeFolder(dir.path(), "parsed"));
  ASSERT_TRUE(mail.ok);
  EXPECT_EQ(mail.to, (std::vector<std::string>{"Alice Smith|alice@example.org", "bob@example.org|bob@example.org"}));
  EXPECT_EQ(mail.cc, (std::vector<std::string>{"Carl \"C\" Jones|carl@example.org"}));
  EXPECT_EQ(mail.subject, "Archive of May");
  EXPECT_EQ(mail.receiptTo, "<me@example.org>");
  // MailBody puts the program line and an empty line before the note, and the note's CR LF arrives
  // unchanged.
  EXPECT_EQ(mail.text, "This Message was sent using Tessaro for Windows 98, Version: 1.0.0007\r\n\r\nHere it is.\r\nRegards");
  ASSERT_EQ(mail.attachments.size(), 3u);
  for (size_t i = 0; i < m.attachments.size(); ++i) {
    EXPECT_EQ(mail.attachments[i].fileName, m.attachments[i].fileName);
    // Compared inside EXPECT_TRUE so that a mismatch names the file instead of printing 100001
    // bytes.
    EXPECT_TRUE(mail.attachments[i].bytes == ReadFile(m.attachments[i].path)) << m.attachments[i].fileName;
  }
}

TEST_F(MailSendTest, TypedTextWithLineBreaksAddsNoHeaderAndNoRecipient) {
  struct Case {
    // Without a value the mail must have no Subject header at all, which differs from an empty
    // subject.
    std::optional<std::string> subject;
    std::string name;
  };
  // The last subject is plain typed text that looks like an encoded word. It must come back letter
  // for letter, not decoded.
  const Case cases[] = {
      {"Hello\r\nBcc: eve@example.org", "Alice"},
      {"Hello\nX-Evil: 1\n\nbody", "Alice"},
      {std::nullopt, "Alice\r\nBcc: eve@example.org"},
      {"=?UTF-8?B?DQpCY2M6IGV2ZUBleGFtcGxlLm9yZw==?=", "Alice\nCc: eve@example.org"},
  };
  const MailSystem system{MailSystem::Kind::Sendmail, SendmailStandIn()};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    MailMessage m;
    // Built directly, because ResolveMailName would refuse a name with a line break. This way
    // SendMail itself has to cope with it.
    MailRecipient alice{kMailTo, c.name, "alice@example.org"};
    m.recipients = {alice};
    m.subject = c.subject;
    m.attachments = {{dir.Write("a.bin", "abc"), "a.bin"}};
    ASSERT_EQ(SendMail(system, m), 0);
    // Each case gets its own folder. A "subject" file left by an earlier case would make
    // hasSubject true in the case without a subject.
    const test::ParsedMail mail = ParseMail(dir.path() + "/saved.eml", test::MakeFolder(dir.path(), "parsed" + std::to_string(n++)));
    ASSERT_TRUE(mail.ok);
    // The whole list is compared, so an added header of whatever name fails the test.
    EXPECT_EQ(mail.headerNames, (c.subject ? std::vector<std::string>{"mime-version", "to", "subject", "content-type"}
                                           : std::vector<std::string>{"mime-version", "to", "content-type"}));
    ASSERT_EQ(mail.to.size(), 1u);
    EXPECT_EQ(mail.to[0], OneLine(c.name) + "|alice@example.org");
    EXPECT_TRUE(mail.cc.empty());
    EXPECT_EQ(mail.hasSubject, c.subject.has_value());
    if (c.subject) EXPECT_EQ(mail.subject, OneLine(*c.subject));
  }
}

TEST_F(MailSendTest, MailClientGetsRecipientsSubjectNoteAndEveryFileAsArguments) {
  const std::string script = dir.path() + "/xdg-email";
  // The arguments are ended by NUL because the body contains line breaks, which would make a list
  // of lines ambiguous.
  WriteScript(script, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + dir.path() + "/args'");
  const MailMessage m = Message();
  ASSERT_EQ(SendMail({MailSystem::Kind::MailClient, script}, m), 0);
  std::vector<std::string> args;
  const std::string saved = ReadFile(dir.path() + "/args");
  // Each NUL closes one argument and the next starts right behind it: "a\0b\0" gives "a" and "b".
  // An empty argument would be kept as an empty string.
  for (size_t start = 0, end; (end = saved.find('\0', start)) != std::string::npos; start = end + 1)
    args.push_back(saved.substr(start, end - start));
  // Cc recipients go in as options, while those of To come last as bare arguments. Only addresses
  // are passed, without display names.
  const std::vector<std::string> expected = {
      "--utf8", "--cc", "carl@example.org", "--subject", "Archive of May", "--body", m.body,
      "--attach", m.attachments[0].path, "--attach", m.attachments[1].path, "--attach", m.attachments[2].path,
      "alice@example.org", "bob@example.org"};
  EXPECT_EQ(args, expected);
}

TEST_F(MailSendTest, FailuresAreReportedNotSwallowed) {
  const std::string failing = dir.path() + "/failing";
  // This one reads the whole message first, so the status 75 is the only sign of failure.
  WriteScript(failing, "cat > /dev/null\nexit 75");
  MailMessage m = Message();
  EXPECT_EQ(SendMail({MailSystem::Kind::Sendmail, failing}, m), 75);
  // A program that quits without reading: its status comes back, no SIGPIPE ends the caller.
  const std::string quitting = dir.path() + "/quitting";
  WriteScript(quitting, "exit 3");
  EXPECT_EQ(SendMail({MailSystem::Kind::Sendmail, quitting}, m), 3);
  m.attachments.push_back({dir.path() + "/missing.ksv98", "missing.ksv98"});
  EXPECT_LT(SendMail({MailSystem::Kind::Sendmail, SendmailStandIn()}, m), 0);
}

TEST_F(MailSendTest, FindsTheConfiguredProgramThenThePathThenTheMailClient) {
  const std::string bin = test::MakeFolder(dir.path(), "bin");
  const std::string sendmail = SendmailStandIn();
  const char* oldPath = std::getenv("PATH");
  // Copied before setenv, which may invalidate the pointer from getenv. PATH belongs to the whole
  // process, so the checks below are EXPECT, not ASSERT: an early return would skip restoring it.
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", bin.c_str(), 1);
  EXPECT_EQ(FindMailSystem(sendmail).kind, MailSystem::Kind::Sendmail);
  EXPECT_EQ(FindMailSystem(sendmail).program, sendmail);
  // A configured program that does not exist is not replaced by one found elsewhere.
  EXPECT_FALSE(FindMailSystem(dir.path() + "/nothing").available());
  // The machine may have a sendmail outside PATH. It then wins over the mail client, and the next
  // check has to be skipped.
  const bool systemSendmail = FindMailSystem("").kind == MailSystem::Kind::Sendmail;  // /usr/sbin
  WriteScript(bin + "/xdg-email", "exit 0");
  if (!systemSendmail) EXPECT_EQ(FindMailSystem("").kind, MailSystem::Kind::MailClient);
  WriteScript(bin + "/sendmail", "exit 0");
  // With both programs in the folder sendmail is chosen, also ahead of one installed on the
  // system.
  EXPECT_EQ(FindMailSystem("").program, bin + "/sendmail");
  setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace tessaro
