// The mail dialog driven as a user would: typed recipients, subject and note, "&Send" through a
// stand-in sendmail (the saved message read back with a MIME parser) or a stand-in xdg-email.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "net/ui/recipients_dialog.h"
#include "net/ui/send_mail_dialog.h"
#include "selection/file_list.h"
#include "selection/ui/file_list_model.h"
#include "selection/ui/file_list_panel.h"
#include "tests/net/mime_reader.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/temp_dir.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

using test::Click;
using test::Find;

// Handed to the dialog in its setup and expected again at the start of each mail text.
constexpr const char* kProgramLine = "Tessaro for Windows 98, Version: 1.0.0007";

class SendMailDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    for (const char* name : {"archive.ksv98", "notes.txt.ksv98"}) {
      std::string bytes;
      // files.size() is 0 and then 1, so the attachments have 5000 and 5001 bytes and cannot pass
      // for each other. The factor 31 is odd, which brings in every byte value.
      for (int i = 0; i < 5000 + static_cast<int>(files.size()); ++i) bytes += static_cast<char>(i * 31);
      files.push_back(dir.Write(name, bytes));
      AddPathToList(files.back(), attachments, true);
    }
  }

  MailSystem StandInSendmail() {
    const std::string script = dir.File("sendmail");
    // Saves only standard input. The file exists only once a mail has been handed over, which the
    // tests use as proof of sending.
    test::WriteScript(script, "cat > '" + dir.File("saved.eml") + "'");
    return {MailSystem::Kind::Sendmail, script};
  }

  // The dialog gets a pointer to the list, not a copy, so the list must outlive it and a test can
  // change it while the dialog is open.
  MailDialogSetup Setup(MailSystem system) { return {&attachments, nullptr, std::move(system), kProgramLine}; }

  // Types into the dialog's fields as a user would.
  static void Type(SendMailDialog& dialog, int id, const QString& text) {
    QWidget* field = Find<QWidget>(&dialog, ControlName(id));
    // A failed ASSERT leaves only this function, so the calling test goes on without the typed
    // text.
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, text);
  }

  test::TempDir dir;
  test::ModalAnswerQueue answers;
  FileList attachments;
  std::vector<std::string> files;
};

TEST_F(SendMailDialogTest, SendsResolvedRecipientsSubjectNoteAndEveryAttachmentThroughSendmail) {
  SendMailDialog dialog(nullptr, Setup(StandInSendmail()));
  dialog.show();
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.attachmentPanel()->model()->rowCount() == 2; }));
  EXPECT_TRUE(Find<QLabel>(&dialog, QStringLiteral("mailWay"))->text().contains(QStringLiteral("sendmail")));

  // One name of two cannot be resolved: it stays in its field and "Something failed" shows.
  Type(dialog, 2635, QStringLiteral("Alice <alice@example.org>; nobody here"));
  Type(dialog, 2636, QStringLiteral("bob@example.org"));
  Type(dialog, 2637, QStringLiteral("May archive"));
  Type(dialog, 2638, QStringLiteral("See the attachments."));
  // The answers are queued in the order in which the boxes appear: first the name that failed,
  // then the report of the sent message. Both are needed before the click, since nobody is there
  // to answer them.
  test::QueueAnswer({.caption = QStringLiteral("Something failed")});
  test::QueueAnswer({.textContains = QStringLiteral("Message 'May archive' sent !"), .caption = QStringLiteral("OnSend()")});
  Click(&dialog, ControlName(2944));
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }));
  // A resolved entry is replaced by its display name, while the unresolved one stays as typed.
  EXPECT_EQ(Find<QLineEdit>(&dialog, ControlName(2635))->text(), QStringLiteral("Alice; nobody here"));

  const test::ParsedMail mail = test::ParseMail(dir.File("saved.eml"), test::MakeFolder(dir.path(), "parsed"));
  ASSERT_TRUE(mail.ok);
  // The unresolved name does not stop the mail. It goes to those that were resolved.
  EXPECT_EQ(mail.to, std::vector<std::string>{"Alice|alice@example.org"});
  EXPECT_EQ(mail.cc, std::vector<std::string>{"bob@example.org|bob@example.org"});
  EXPECT_EQ(mail.subject, "May archive");
  EXPECT_EQ(mail.text, std::string("This Message was sent using ") + kProgramLine + "\r\n\r\nSee the attachments.");
  ASSERT_EQ(mail.attachments.size(), 2u);
  for (const test::ParsedAttachment& a : mail.attachments) {
    // Attachments are matched by the part of the path after the last slash, so their order in the
    // mail is not checked here.
    const auto file = std::find_if(files.begin(), files.end(), [&](const std::string& f) {
      return f.substr(f.rfind('/') + 1) == a.fileName;
    });
    // Must stop the test, because the next line dereferences the iterator.
    ASSERT_NE(file, files.end()) << a.fileName;
    EXPECT_TRUE(a.bytes == test::ReadFile(*file));
  }
}

TEST_F(SendMailDialogTest, WithoutRecipientsOrAttachmentsNothingIsSent) {
  SendMailDialog dialog(nullptr, Setup(StandInSendmail()));
  dialog.show();
  test::QueueAnswer({.textContains = QStringLiteral("You must enter at least one recipient."),
                     .caption = QStringLiteral("OnSend()")});
  // The focus is moved to the note first. Otherwise the check below could pass merely because the
  // recipient field had it from the start.
  Find<QWidget>(&dialog, ControlName(2638))->setFocus();
  Click(&dialog, ControlName(2944));
  EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(&dialog, ControlName(2635)));

  // Now there is a recipient but no file. No answer is queued for this click, and the dialog has
  // to stay open.
  attachments.Clear();
  Type(dialog, 2635, QStringLiteral("alice@example.org"));
  Click(&dialog, ControlName(2944));
  // Gives a send that was wrongly started time to show before the checks.
  test::Settle();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(test::ReadFile(dir.File("saved.eml")).empty());
}

TEST_F(SendMailDialogTest, UntouchedSubjectIsNoSubjectAndALineBreakAddsNoHeader) {
  SendMailDialog dialog(nullptr, Setup(StandInSendmail()));
  dialog.show();
  // A pasted name with a line break: the line break separates names, so the header part is refused.
  Type(dialog, 2635, QStringLiteral("Alice <alice@example.org>"));
  Find<QLineEdit>(&dialog, ControlName(2635))->setText(QStringLiteral("alice@example.org\nBcc: eve@example.org"));
  test::QueueAnswer({.caption = QStringLiteral("Something failed")});
  // "No Subject" is only the wording of this box; the mail itself carries no Subject header.
  test::QueueAnswer({.textContains = QStringLiteral("Message 'No Subject' sent !")});
  Click(&dialog, ControlName(2944));
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }));
  const test::ParsedMail mail = test::ParseMail(dir.File("saved.eml"), test::MakeFolder(dir.path(), "parsed"));
  ASSERT_TRUE(mail.ok);
  EXPECT_FALSE(mail.hasSubject);
  // The exact list also shows that neither a Bcc nor a Cc header slipped in.
  EXPECT_EQ(mail.headerNames, (std::vector<std::string>{"mime-version", "to", "content-type"}));
  EXPECT_EQ(mail.to, std::vector<std::string>{"alice@example.org|alice@example.org"});
}

TEST_F(SendMailDialogTest, RecipientsDialogFillsTheFieldsAndWithoutSendmailTheMailClientGetsTheSameMessage) {
  const std::string client = dir.File("xdg-email");
  // One argument per line is enough here, as the expected text is compared as a whole and not
  // split again.
  test::WriteScript(client, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir.File("args") + "'");
  SendMailDialog dialog(nullptr, Setup({MailSystem::Kind::MailClient, client}));
  dialog.show();
  EXPECT_TRUE(Find<QLabel>(&dialog, QStringLiteral("mailWay"))->text().contains(QStringLiteral("mail client")));

  // Registered before the click that opens the recipients dialog, because the modal dialog has to
  // be filled in and closed while that click is still being handled.
  test::WhenModal(QStringLiteral("recipientsDialog"), [](QWidget* book) {
    QTest::keyClicks(Find<QPlainTextEdit>(book, QStringLiteral("recipientsTo")), QStringLiteral("Alice <alice@example.org>"));
    QTest::keyClicks(Find<QPlainTextEdit>(book, QStringLiteral("recipientsCc")), QStringLiteral("bob@example.org"));
    Click(book, ControlName(kOkButton));
  });
  Click(&dialog, ControlName(2946));
  EXPECT_EQ(Find<QLineEdit>(&dialog, ControlName(2635))->text(), QStringLiteral("Alice"));
  EXPECT_EQ(Find<QLineEdit>(&dialog, ControlName(2636))->text(), QStringLiteral("bob@example.org"));

  Type(dialog, 2637, QStringLiteral("May archive"));
  test::QueueAnswer({.textContains = QStringLiteral("Message 'May archive' sent !")});
  Click(&dialog, ControlName(2944));
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.result() == QDialog::Accepted; }));
  // The note is empty, so the body ends with the blank line after the program line. The last "\n"
  // is the one the script adds to each argument.
  std::string expected = "--utf8\n--cc\nbob@example.org\n--subject\nMay archive\n--body\nThis Message was sent using " +
                         std::string(kProgramLine) + "\r\n\r\n\n";
  // One option pair per file, in the order of the list. The To address follows after all of them.
  for (const FileListNode* node = attachments.first(); node; node = node->pNext)
    expected += "--attach\n" + node->szPath + "\n";
  expected += "alice@example.org\n";
  EXPECT_EQ(test::ReadFile(dir.File("args")), expected);
}

TEST_F(SendMailDialogTest, WithoutAMailSystemNothingOpens) {
  // An empty MailSystem means there is no way to send. The call returns 0 and no box is shown.
  EXPECT_EQ(RunSendMailDialog(nullptr, Setup({})), 0);
  EXPECT_TRUE(test::AskedModals().empty());
}

}  // namespace
}  // namespace tessaro::ui
