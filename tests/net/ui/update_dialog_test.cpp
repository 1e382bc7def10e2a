// The update dialog driven as a user would against a web server the test starts on 127.0.0.1: the
// information file and the news, the installer downloaded byte for byte, an aborted download, an
// invalid information file and a server with a self-signed certificate.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "net/ui/update_dialog.h"
#include "platform/confirmations.h"
#include "tests/net/local_web_server.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

namespace fs = std::filesystem;
using test::Click;
using test::Find;

// Appears as the last part of the version: 1234 is shown as "1.0.1234".
constexpr uint32_t kBuild = 1234;
constexpr uint32_t kDate = 915148800;  // 1999-01-01 00:00:00 UTC (the tests run in UTC)
const std::string kNews = "Version 1.0.1234 is out.\r\nIt reads archives faster.\r\n";
// The dialog is given only the server's address and asks for this path by itself.
const std::string kInfoPath = "/products/ksv98/download/files_u.txt";

class UpdateDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    // Without a listening server every later check would fail for the wrong reason, so the test
    // stops here.
    ASSERT_TRUE(server.ok());
    // The update information is shared by the whole process and outlives a dialog. It is cleared
    // before and after each test, or a version found in one test would be known in the next.
    CurrentUpdateInfo() = UpdateInfo();
    ConfirmCancelOutsideWizards() = true;
    Publish("/setup.exe");
    site.Write("news.txt", kNews);
    site.Write("setup.exe", installer);
  }
  void TearDown() override { CurrentUpdateInfo() = UpdateInfo(); }

  // The information file naming the news and the installer at `installerPath` of the server.
  void Publish(const std::string& installerPath, uint32_t entries = 6) {
    UpdateInfo info{server.Url("/news.txt"), server.Url(installerPath), kBuild, kDate};
    std::string text = FormatUpdateInfo(info);
    // Replaces the first line, up to its carriage return, with the given count. Six passes as
    // valid; another number spoils the file while the rest stays correct.
    text.replace(0, text.find('\r'), "Entries=" + std::to_string(entries));
    // The leading slash belongs to the URL. The file is written under the site folder as
    // "products/ksv98/...".
    site.Write(kInfoPath.substr(1), text);
  }

  // The parameter hides the member of the same name, so a test can pass the address of another
  // server.
  UpdateDialogSetup Setup(const std::string& server, bool internet = true) {
    return {internet, server, "Tessaro test", out.path()};
  }

  static QString Text(QWidget* dialog, int id) {
    QWidget* w = Find<QWidget>(dialog, ControlName(id));
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    // What is neither a label nor a line edit is taken for a plain text edit. Other kinds of
    // control must not be asked for, as the cast would give null.
    return qobject_cast<QPlainTextEdit*>(w)->toPlainText();
  }
  static bool Enabled(QWidget* dialog, int id) { return Find<QWidget>(dialog, ControlName(id))->isEnabled(); }

  test::TempDir site;
  test::TempDir out;
  // Must stay below `site`: members are built in order of declaration, and the server needs the
  // path of the finished folder. In reverse order it is also stopped before the folder goes.
  test::LocalWebServer server{site.path()};
  test::ModalAnswerQueue answers;
  // 5 * 4096 + 123 is 20603 bytes, which is not a multiple of 4096 or 1024, so the last block of
  // the transfer is a partial one.
  const std::string installer = test::RandomBytes(5 * 4096 + 123, 9);
};

TEST_F(UpdateDialogTest, StartShowsTheAvailableVersionAndNewsAndASecondStartFetchesOnlyTheNews) {
  UpdateDialog dialog(nullptr, Setup(server.base()));
  dialog.show();
  EXPECT_EQ(Text(&dialog, 2100), QStringLiteral("Tessaro for Windows 98,  Version: 1.0.0007,  Build Date: Sat Jun 20 "
                                                "15:31:23 1998"));
  EXPECT_EQ(Text(&dialog, 2658), QStringLiteral("Program Version"));
  // The download stays locked until a Start has succeeded.
  EXPECT_FALSE(Enabled(&dialog, 2942));
  EXPECT_EQ(dialog.focusWidget(), Find<QWidget>(&dialog, ControlName(2940)));

  Click(&dialog, ControlName(2940));
  EXPECT_EQ(Text(&dialog, 2658),
            QStringLiteral("Tessaro for Windows 98,  Version: 1.0.1234,  Build Date: Fri Jan  1 00:00:00 1999"));
  EXPECT_EQ(Text(&dialog, 2532), QString::fromStdString(server.Url("/setup.exe")));
  // The text field returns line feeds only, so the CR LF of the file is converted before
  // comparing.
  EXPECT_EQ(Text(&dialog, 2659), QString::fromStdString(kNews).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  EXPECT_TRUE(Enabled(&dialog, 2942));
  Click(&dialog, ControlName(2940));
  // After two starts the information file has been requested once and the news twice: the version
  // is remembered, the news is not.
  EXPECT_EQ(server.Requests(kInfoPath), 1);
  EXPECT_EQ(server.Requests("/news.txt"), 2);
  EXPECT_TRUE(fs::is_empty(out.path())) << "the downloaded information and news files are deleted";

  // Opened again in the same run: the version is known at once, the news must be fetched again.
  UpdateDialog again(nullptr, Setup(server.base()));
  // The new dialog is neither shown nor started yet; its constructor already fills in the
  // remembered version and address.
  EXPECT_EQ(Text(&again, 2658), Text(&dialog, 2658));
  EXPECT_EQ(Text(&again, 2532), Text(&dialog, 2532));
  EXPECT_FALSE(Enabled(&again, 2942));
  Click(&again, ControlName(2940));
  EXPECT_EQ(server.Requests(kInfoPath), 1);
  EXPECT_TRUE(Enabled(&again, 2942));

  // News that cannot be fetched any more: reported, and DownLoad waits for the next success.
  fs::remove(site.File("news.txt"));
  // The file is gone from the site, so the server answers 404, and that status appears in the
  // message as the errno.
  test::QueueAnswer({.textContains = QStringLiteral("InternetOpenUrl() failed for '' with errno 404"),
                     .caption = QStringLiteral("GetInternetFile()")});
  Click(&again, ControlName(2940));
  // The earlier success does not count any more: a failed Start locks the download again.
  EXPECT_FALSE(Enabled(&again, 2942));
  EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST_F(UpdateDialogTest, DownLoadSavesTheInstallerByteForByteAndOkReportsIt) {
  UpdateDialog dialog(nullptr, Setup(server.base()));
  dialog.show();
  Click(&dialog, ControlName(2940));
  const std::string target = out.File("saved.exe");
  // Queued before the click, which asks for the target file at once.
  test::QueueFileDialogAnswer(QString::fromStdString(target));
  Click(&dialog, ControlName(2942));
  EXPECT_TRUE(test::ReadFile(target) == installer);
  // The last recorded request is the file dialog, so the finished download itself has shown no
  // box.
  const ui::FileDialogRequest& asked = test::AskedModals().back().file;
  EXPECT_EQ(asked.caption, QStringLiteral("Save Tessaro for Windows 98 Installation File As ..."));
  // The proposed name is the last part of the installer's address.
  EXPECT_EQ(asked.start, QStringLiteral("setup.exe"));
  EXPECT_EQ(asked.defaultSuffix, QStringLiteral("exe"));
  EXPECT_TRUE(asked.save && asked.confirmOverwrite);
  EXPECT_EQ(asked.nameFilters, (QStringList{QStringLiteral("Program Files (*.exe)"), QStringLiteral("All Files (*)")}));
  const QString size = QString::number(installer.size());
  // Only the beginning is compared, because the measured speed that follows differs from run to
  // run.
  EXPECT_TRUE(Text(&dialog, 2189).startsWith(size + QStringLiteral(" Bytes of ") + size + QStringLiteral(" Bytes received at ")))
      << Text(&dialog, 2189).toStdString();
  auto* bar = Find<QProgressBar>(&dialog, ControlName(2190));
  // The bar counts blocks of 1024 bytes from 0: (20603 - 1) / 1024 is 20, the index of the last
  // block.
  EXPECT_EQ(bar->maximum(), static_cast<int>((installer.size() - 1) / 1024));
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(dialog.focusWidget(), Find<QWidget>(&dialog, ControlName(2999)));
  EXPECT_EQ(fs::perms::owner_exec & fs::status(target).permissions(), fs::perms::none) << "nothing is made runnable";
  Click(&dialog, ControlName(2999));
  // OK gives 1 only because a download was completed; after an abort it gives 0.
  EXPECT_EQ(dialog.result(), 1);
}

TEST_F(UpdateDialogTest, AbortedDownloadAsksThenLeavesNoFileAndOkGivesZero) {
  site.Write("big.exe", test::RandomBytes(400 * 1024, 4));
  // Replaces the information file written by SetUp. The site has no "slow" folder: this is a
  // special path of the server, and the download must still be running when the timers below fire.
  Publish("/slow/big.exe");
  UpdateDialog dialog(nullptr, Setup(server.base()));
  dialog.show();
  Click(&dialog, ControlName(2940));
  ASSERT_TRUE(Enabled(&dialog, 2942));
  const std::string target = out.File("big.exe");
  test::QueueFileDialogAnswer(QString::fromStdString(target));
  // The order matters: the first press is answered with No, the second with Yes.
  test::ExpectQuestion(QStringLiteral("Do you want to abort the read operation ?"), false);
  test::ExpectQuestion(QStringLiteral("Do you want to abort the read operation ?"), true);
  bool busyWhileRunning = false;
  // Abort is pressed twice while the download runs: "No" goes on, "Yes" stops it.
  QTimer::singleShot(300, &dialog, [&] {
    // Stored now and checked after the click, since these controls are locked only while the
    // download runs.
    busyWhileRunning = dialog.busy() && !Enabled(&dialog, 2999) && !Enabled(&dialog, 2532) && !Enabled(&dialog, 2942);
    Click(&dialog, ControlName(2998));
    // The second timer starts after the first question has been answered, so the two presses
    // cannot overlap.
    QTimer::singleShot(200, &dialog, [&] { Click(&dialog, ControlName(2998)); });
  });
  // The click returns only when the download has ended. That is why the presses of Abort have to
  // come from timers.
  Click(&dialog, ControlName(2942));
  EXPECT_TRUE(busyWhileRunning);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(fs::exists(target));
  // The folder must be completely empty, which also rules out a partial file under another name.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(out.path()), {}), std::vector<fs::path>{});
  EXPECT_TRUE(Enabled(&dialog, 2999));
  EXPECT_TRUE(Enabled(&dialog, 2942));
  Click(&dialog, ControlName(2999));
  EXPECT_EQ(dialog.result(), 0);
}

TEST_F(UpdateDialogTest, AnInvalidInformationFileIsRejectedWithoutAMessage) {
  // The file differs from the valid one only in its count, 7 instead of 6.
  Publish("/setup.exe", 7);
  UpdateDialog dialog(nullptr, Setup(server.base()));
  dialog.show();
  Click(&dialog, ControlName(2940));
  EXPECT_TRUE(test::AskedModals().empty());
  EXPECT_EQ(Text(&dialog, 2658), QStringLiteral("Program Version"));
  EXPECT_FALSE(Enabled(&dialog, 2942));
  // The news is not requested once the information file has been rejected, and nothing is
  // remembered for a later dialog.
  EXPECT_EQ(server.Requests("/news.txt"), 0);
  EXPECT_TRUE(CurrentUpdateInfo().empty());
  EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST_F(UpdateDialogTest, AServerWithASelfSignedCertificateIsRefused) {
  // Serves the same folder as the plain server, so the certificate is what makes the difference
  // here.
  test::LocalWebServer https(site.path(), true);
  ASSERT_TRUE(https.ok());
  UpdateDialog dialog(nullptr, Setup(https.base()));
  dialog.show();
  test::QueueAnswer({.textContains = QStringLiteral("InternetOpenUrl() failed for '' with errno 60"),
                     .caption = QStringLiteral("GetInternetFile()")});
  Click(&dialog, ControlName(2940));
  // The connection is given up before a request is sent, so the server has counted none.
  EXPECT_EQ(https.Requests(kInfoPath), 0);
  EXPECT_FALSE(Enabled(&dialog, 2942));
  EXPECT_TRUE(CurrentUpdateInfo().empty());
  EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST_F(UpdateDialogTest, WithoutTheInternetNothingCanStartAndAbortCloses) {
  UpdateDialog dialog(nullptr, Setup(server.base(), false));
  dialog.show();
  EXPECT_FALSE(Enabled(&dialog, 2940));
  EXPECT_FALSE(Enabled(&dialog, 2942));
  // The caller owns the menu, hence the unique_ptr.
  std::unique_ptr<QMenu> menu(dialog.BuildContextMenu());
  QStringList entries;
  for (QAction* a : menu->actions()) {
    // Separators are left out and disabled entries marked, so one list comparison covers order,
    // wording and state.
    if (!a->isSeparator()) entries << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (gray)"));
  }
  EXPECT_EQ(entries, (QStringList{QStringLiteral("&Start (gray)"), QStringLiteral("&Download (gray)"),
                                  QStringLiteral("&Abort"), QStringLiteral("OK"), QStringLiteral("About"),
                                  QStringLiteral("Help")}));
  // With no download running Abort closes the dialog without asking; no answer is queued for a
  // question.
  Click(&dialog, ControlName(2998));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(server.Requests(kInfoPath), 0);
}

}  // namespace
}  // namespace tessaro::ui
