// The encryption wizard driven as a user would, from the main window's button to the job page's "OK";
// the archive then decrypts with the engine to the same bytes.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "archive/archive_extract.h"
#include "archive/archive_job.h"
#include "archive/extract_path.h"
#include "archive/archive_format.h"
#include "archive/archive_reader.h"
#include "crypto/typed_key.h"
#include "keys/key_ids.h"
#include "net/mail_system.h"
#include "operations/ui/archive_browse_dialog.h"
#include "operations/ui/encryption_job_page.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "operations/ui/wizard_add_items.h"
#include "selection/ui/add_items_dialog.h"
#include "platform/confirmations.h"
#include "platform/errors.h"
#include "platform/hex.h"
#include "platform/job_state.h"
#include "resources/stored_extractor.h"
#include "selection/ui/file_list_model.h"
#include "selection/ui/file_list_panel.h"
#include "selection/ui/item_view_stack.h"
#include "settings/settings_model.h"
#include "settings/settings_record.h"
#include "shell/command_line.h"
#include "shell/encryption_wizard_launch.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/tab_page.h"
#include "tests/archive/scripted_owner.h"
#include "tests/cli/cli_runner.h"
#include "tests/net/mime_reader.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "widgets/dialog_support.h"
#include "widgets/help_window.h"

namespace tessaro::ui {
namespace {

namespace fs = std::filesystem;
using test::Click;
using test::Find;
using test::WhenModal;

constexpr const char* kKey = "Seven seas";

struct Family {
  int type, mode, order;
  const char* archive;
  const char* keyHex = nullptr;  // the key given through "&Hex" (in both dialogs) instead of typed
};

// Enters `hex` in the Hex Code dialog that opens next and accepts it.
void WhenHexCode(const char* hex) {
  WhenModal(QStringLiteral("dlg370"), [hex](QWidget* dialog) {
    Find<QRadioButton>(dialog, QStringLiteral("hexView"))->click();
    auto* field = Find<QLineEdit>(dialog, QStringLiteral("keyField"));
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(hex));
    Click(dialog, ControlName(2999));
  });
}

// Runs the wizard over `inputs` into the archive `name` with the typed key kKey (no confirmation), and
// calls `onPage` with the job page once it is shown; `onPage` ends by closing it. `existsAnswer` is the
// button that answers "Output file already exists"; `enterKey` enters the key in step 3 instead;
// `onOutputStep` works step 2 once the name is typed; `launch` opens the wizard instead of
// LaunchEncryptionWizard over `lists`.
void RunWizard(WizardLists& lists, const std::vector<std::string>& inputs, const std::string& name,
               const std::function<void(QWidget* page)>& onPage, const char* existsAnswer = nullptr,
               const std::function<void(QWidget* step3)>& enterKey = {},
               const std::function<void(QWidget* step2)>& onOutputStep = {}, const std::function<void()>& launch = {}) {
  lists.selection.Clear();
  WhenModal(QStringLiteral("dlg206"), [&](QWidget* step1) {
    QList<QUrl> urls;
    for (const std::string& input : inputs) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(input)));
    step1->findChild<FileListPanel*>()->AddUrls(urls);
    WhenModal(QStringLiteral("dlg207"), [&](QWidget* step2) {
      Click(step2, ControlName(2514));
      auto* field = Find<QLineEdit>(step2, ControlName(2515));
      field->clear();
      QTest::keyClicks(field, QString::fromStdString(name));
      if (onOutputStep) onOutputStep(step2);
      WhenModal(QStringLiteral("dlg208"), [&](QWidget* step3) {
        if (enterKey)
          enterKey(step3);
        else
          QTest::keyClicks(Find<QLineEdit>(step3, ControlName(2300)), QString::fromLatin1(kKey));
        if (existsAnswer) {
          // "Output file already exists" comes before the page.
          WhenModal(QStringLiteral("dlg284"), [&](QWidget* question) {
            WhenModal(QStringLiteral("dlg210"), onPage);
            Click(question, QString::fromLatin1(existsAnswer));
          });
        } else {
          WhenModal(QStringLiteral("dlg210"), onPage);
        }
        Click(step3, ControlName(2993));
      });
      Click(step2, ControlName(2993));
    });
    Click(step1, ControlName(2993));
  });
  if (launch)
    launch();
  else
    LaunchEncryptionWizard(nullptr, lists);
  test::Settle();
}

// Waits for the page's "OK" and closes the page.
void CloseWhenDone(QWidget* page) {
  auto* button = Find<QPushButton>(page, ControlName(2998));
  EXPECT_TRUE(test::WaitUntil([button] { return button->text() == QStringLiteral("OK"); }));
  button->click();
}

// A wizard context over a selection and settings of its own, for a step opened alone.
struct StepContext {
  StepContext() {
    context.files = &files;
    context.settings = &settings;
  }
  FileList files;
  Settings settings;
  EncryptionWizardContext context;
};

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class EncryptionWizardTest : public ::testing::TestWithParam<Family> {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    fs::create_directories(dir_.File("tmp"));
    fs::create_directories(dir_.File("out"));
    Settings& settings = RunningSettings();
    settings.encryption.temporaryFolder = dir_.File("tmp");
    settings.encryption.confirmPassword = 1;
    settings.encryption.confirmCancel = 1;
    settings.encryption.loggingLevel = 2;
    settings.encryption.wipeOnSuccess = 0;
    settings.encryption.convertToSfx = 0;
    settings.decryption.temporaryFolder = dir_.File("tmp");
    settings.decryption.listFile = dir_.File("KSV98.DEC");
    lists_.startFolder = dir_.path();
  }

  // Decrypts every entry of `archive` (names only) into out/ and returns the files' bytes by name.
  std::map<std::string, std::string> Decrypted(const std::string& archive, const std::string& keyHex,
                                               const std::vector<std::string>& names) {
    test::ScriptedOwner owner;
    ArchiveJob job;
    job.window = job.progressList = &owner;
    job.key = keyHex;
    job.temporaryFolder = dir_.File("tmp");
    job.outputFolder = dir_.File("out");
    job.createFolder = kFolderNone;
    job.existingFilePolicy = kItemAlways;
    std::vector<OutputGroup> groups{{archive, {}}};
    for (const std::string& name : names) groups[0].inputs.push_back({name});
    ComputeSkipCounts(kFolderNone, groups);
    EXPECT_EQ(decode(job, groups[0]), 1);
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_.File("out")))
      files[entry.path().filename().string()] = test::ReadFile(entry.path().string());
    return files;
  }

  test::ModalAnswerQueue answers_;  // a box no test expects fails the test
  test::TempDir dir_;
  WizardLists lists_;
};

TEST_P(EncryptionWizardTest, FromTheMainWindowToAnArchiveThatDecryptsToTheSameBytes) {
  const Family family = GetParam();
  const std::string a = dir_.Write("src/a.txt", test::TextBytes(5000));
  const std::string b = dir_.Write("src/b.bin", test::RandomBytes(70000, 3));
  const std::string c = dir_.Write("src/folder/c.txt", test::TextBytes(300));
  const std::string d = dir_.Write("src/folder/deeper/d.txt", test::TextBytes(0));
  const std::string archive = dir_.File(family.archive);

  CommandHandlers handlers;
  handlers[kCmdEncryptionWizard] = [this](QWidget* owner) { LaunchEncryptionWizard(owner, lists_); };
  MainWindow window(handlers);
  window.BuildPages(-1);
  window.show();
  test::Settle();

  std::vector<std::string> listLines;
  bool pageEnded = false;
  WhenModal(QStringLiteral("dlg206"), [&](QWidget* step1) {
    auto* panel = step1->findChild<FileListPanel*>();
    ASSERT_NE(panel, nullptr);
    // Files and a folder dropped on the list.
    panel->AddUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(b)),
                    QUrl::fromLocalFile(QString::fromStdString(dir_.File("src/folder")))});
    EXPECT_EQ(SelectedFileCount.load(), 4u);
    WhenModal(QStringLiteral("dlg207"), [&](QWidget* step2) {
      auto* shown = Find<ItemViewStack>(step2, ControlName(2061));
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(test::WaitUntil([shown] { return shown->details()->model()->rowCount() == 4; }, 5000));
      Click(step2, ControlName(2514));
      auto* name = Find<QLineEdit>(step2, ControlName(2515));
      name->clear();
      QTest::keyClicks(name, QString::fromLatin1(family.archive));
      WhenModal(QStringLiteral("dlg208"), [&](QWidget* step3) {
        auto choose = [step3](int id, int index) {
          auto* box = Find<QComboBox>(step3, ControlName(id));
          box->setCurrentIndex(index);
          emit box->activated(index);
        };
        choose(2213, family.type);
        choose(2214, family.mode);
        choose(2215, family.order);
        if (family.keyHex) {
          WhenHexCode(family.keyHex);
          Click(step3, ControlName(2303));
        } else {
          QTest::keyClicks(Find<QLineEdit>(step3, ControlName(2300)), QString::fromLatin1(kKey));
        }
        WhenModal(QStringLiteral("dlg238"), [&](QWidget* confirm) {
          if (family.keyHex) {
            WhenHexCode(family.keyHex);
            Click(confirm, QStringLiteral("btnHex"));
          } else {
            QTest::keyClicks(Find<QLineEdit>(confirm, ControlName(2300)), QString::fromLatin1(kKey));
          }
          WhenModal(QStringLiteral("dlg210"), [&](QWidget* page) {
            auto* abort = Find<QPushButton>(page, ControlName(2998));
            pageEnded = test::WaitUntil([abort] { return abort->text() == QStringLiteral("OK"); });
            const QAbstractItemModel* list = Find<QListView>(page, ControlName(2207))->model();
            for (int i = 0; i < list->rowCount(); ++i)
              listLines.push_back(list->index(i, 0).data().toString().toStdString());
            abort->click();
          });
          Click(confirm, ControlName(kOkButton));
        });
        Click(step3, ControlName(2993));
      });
      Click(step2, ControlName(2993));
    });
    Click(step1, ControlName(2993));
  });
  Click(&window, ControlName(kCmdEncryptionWizard));
  test::Settle();

  ASSERT_TRUE(pageEnded);
  ASSERT_FALSE(listLines.empty());
  EXPECT_EQ(listLines.front(), "Encryption of 4 files, 75300 bytes ...");
  EXPECT_NE(std::find_if(listLines.begin(), listLines.end(),
                         [](const std::string& l) { return l.find("successfully completed !") != std::string::npos; }),
            listLines.end());
  ASSERT_TRUE(fs::exists(archive));
  const uint32_t length = KeyLengthOf(KeyIdOf(family.type, family.mode, family.order));
  const std::string keyHex = family.keyHex ? family.keyHex : TypedTextToKeyHex(kKey, length);
  const auto files = Decrypted(archive, keyHex, {a, b, c, d});
  EXPECT_EQ(files.size(), 4u);
  EXPECT_EQ(files.at("a.txt"), test::ReadFile(a));
  EXPECT_EQ(files.at("b.bin"), test::ReadFile(b));
  EXPECT_EQ(files.at("c.txt"), test::ReadFile(c));
  EXPECT_EQ(files.at("d.txt"), "");
  // The written archive is recorded for the decryption wizard and the run.
  EXPECT_NE(test::ReadFile(dir_.File("KSV98.DEC")).find(archive), std::string::npos);
  EXPECT_EQ(lists_.writtenFiles.size(), 1u);
  EXPECT_TRUE(fs::is_empty(dir_.File("tmp")));
}

INSTANTIATE_TEST_SUITE_P(Families, EncryptionWizardTest,
                         ::testing::Values(Family{1, 1, 0, "des.ksv98"}, Family{2, 0, 0, "tdes.ksv98"},
                                           Family{3, 1, 1, "blowfish.ksv98"},
                                           Family{1, 0, 0, "hex.ksv98", "53659F0001FF8081"}));

class EncryptionWizardRunTest : public EncryptionWizardTest {
 protected:
  void SetUp() override {
    EncryptionWizardTest::SetUp();
    Settings& settings = RunningSettings();
    settings.encryption.confirmPassword = 0;
    settings.encryption.encryptionType = 3;
    settings.encryption.encryptionMode = 1;
    settings.encryption.modeOverwrite = kOutputAsk;
    settings.encryption.compressionType = 1;
  }
  std::string KeyHex() const {
    const Settings& settings = RunningSettings();
    return TypedTextToKeyHex(kKey,
                             KeyLengthOf(KeyIdOf(settings.encryption.encryptionType, settings.encryption.encryptionMode,
                                                 settings.encryption.encryptionOrder)));
  }
};

TEST_F(EncryptionWizardRunTest, AbortHalfWayLeavesTheOldArchiveAndNoTemporaryFile) {
  // Large and incompressible, so that the job still runs at the first tick of the progress timer even on
  // a fast idle machine (the serial CBC chain alone needs well over a second for it).
  const std::string large = dir_.Write("src/large.bin", test::RandomBytes(256 << 20, 5));
  const std::string archive = dir_.Write("old.ksv98", "the old archive's bytes");
  RunningSettings().encryption.modeOverwrite = kOutputOverwrite;
  const std::vector<std::string> before = FolderNames(dir_.path());
  bool aborted = false;
  RunWizard(lists_, {large}, "old.ksv98", [&](QWidget* page) {
    auto* time = Find<QLabel>(page, ControlName(2193));
    ASSERT_TRUE(test::WaitUntil([time] { return time->text().startsWith(QStringLiteral("Time: 00:00:")); }));
    bool asked = false;
    WhenModal(QStringLiteral("dlg252"), [&](QWidget* question) {
      asked = true;
      Click(question, QStringLiteral("btnYes"));
    });
    Click(page, ControlName(2998));
    const QAbstractItemModel* list = Find<QListView>(page, ControlName(2207))->model();
    CloseWhenDone(page);
    EXPECT_TRUE(asked);
    aborted = !list->match(list->index(0, 0), Qt::DisplayRole, QStringLiteral("aborted by user"), 1, Qt::MatchContains)
                   .isEmpty();
  });
  EXPECT_TRUE(aborted);
  EXPECT_EQ(test::ReadFile(archive), "the old archive's bytes");
  // Only the decryption list file the page keeps open is new.
  std::vector<std::string> after = FolderNames(dir_.path());
  std::erase(after, "KSV98.DEC");
  EXPECT_EQ(after, before);
  EXPECT_TRUE(fs::is_empty(dir_.File("tmp")));
  EXPECT_TRUE(lists_.writtenFiles.empty());
}

// The mail system of the run is a stand-in sendmail that saves the message it gets.
class MailAfterEncryptionTest : public EncryptionWizardRunTest {
 protected:
  void SetUp() override {
    EncryptionWizardRunTest::SetUp();
    const std::string script = dir_.File("sendmail");
    test::WriteScript(script, "cat > '" + dir_.File("saved.eml") + "'");
    CurrentMailSystem() = {MailSystem::Kind::Sendmail, script};
  }
  void TearDown() override { CurrentMailSystem() = {}; }

  // Sends what the mail dialog offers to one recipient, as a user would.
  static void SendFrom(QWidget* dialog) {
    QTest::keyClicks(Find<QLineEdit>(dialog, ControlName(2635)), QStringLiteral("alice@example.org"));
    test::QueueAnswer({.textContains = QStringLiteral("Message 'No Subject' sent !"), .caption = QStringLiteral("OnSend()")});
    Click(dialog, ControlName(2944));
  }

  // The saved message carries exactly `archive`, byte for byte.
  void ExpectMailed(const std::string& archive) {
    const test::ParsedMail mail = test::ParseMail(dir_.File("saved.eml"), test::MakeFolder(dir_.path(), "parsed"));
    ASSERT_TRUE(mail.ok);
    EXPECT_EQ(mail.to, std::vector<std::string>{"alice@example.org|alice@example.org"});
    ASSERT_EQ(mail.attachments.size(), 1u);
    EXPECT_EQ(mail.attachments[0].fileName, fs::path(archive).filename().string());
    EXPECT_TRUE(mail.attachments[0].bytes == test::ReadFile(archive));
  }
};

TEST_F(MailAfterEncryptionTest, TheJobPagesMailButtonSendsTheWrittenArchive) {
  const std::string a = dir_.Write("src/a.txt", test::TextBytes(4000));
  bool mailed = false;
  RunWizard(lists_, {a}, "mailed.ksv98", [&](QWidget* page) {
    auto* ok = Find<QPushButton>(page, ControlName(2998));
    ASSERT_TRUE(test::WaitUntil([ok] { return ok->text() == QStringLiteral("OK"); }));
    auto* mail = Find<QPushButton>(page, ControlName(2947));
    EXPECT_TRUE(mail->isEnabled());
    WhenModal(QStringLiteral("dlg385"), [&](QWidget* dialog) {
      mailed = true;
      SendFrom(dialog);
    });
    mail->click();
    ok->click();
  });
  EXPECT_TRUE(mailed);
  ExpectMailed(dir_.File("mailed.ksv98"));
}

// The program's own commands: the wizard from the Wizards page's button, then Alt+M on that page.
TEST_F(MailAfterEncryptionTest, AltMOnTheWizardsPageMailsWhatTheRunWrote) {
  const std::string a = dir_.Write("src/a.txt", test::TextBytes(4000));
  const std::string archive = dir_.File("run.ksv98");
  Program program;
  MainWindow window(program.handlers());
  window.BuildPages(-1);
  window.show();
  QApplication::setActiveWindow(&window);
  test::Settle();
  RunWizard(lists_, {a}, archive, CloseWhenDone, nullptr, {}, {},
            [&] { Click(&window, ControlName(kCmdEncryptionWizard)); });
  ASSERT_TRUE(fs::exists(archive));
  bool mailed = false;
  WhenModal(QStringLiteral("dlg385"), [&](QWidget* dialog) {
    mailed = true;
    SendFrom(dialog);
  });
  QTest::keyClick(window.currentPage()->trackbar(), Qt::Key_M, Qt::AltModifier);
  test::Settle();
  EXPECT_TRUE(mailed);
  ExpectMailed(archive);
}

// With "Wipe On Success" the inputs of a single archive are wiped once it is written; the page shows the
// wipe phase in place of the output file and the compression.
TEST_F(EncryptionWizardRunTest, WipeOnSuccessShowsTheWipePhaseAndRemovesTheInputs) {
  const std::string a = dir_.Write("src/a.txt", test::TextBytes(4000));
  const std::string content = test::ReadFile(a);
  EncryptionSettings& settings = RunningSettings().encryption;
  settings.wipeOnSuccess = 1;
  settings.wipePasses = 1;
  settings.writeZerosAtLastPass = 1;
  settings.confirmWipe = 0;
  std::string output, detail;
  RunWizard(lists_, {a}, "wiped.ksv98", [&](QWidget* page) {
    auto* button = Find<QPushButton>(page, ControlName(2998));
    ASSERT_TRUE(test::WaitUntil([button] { return button->text() == QStringLiteral("OK"); }));
    output = Find<QLabel>(page, ControlName(2187))->text().toStdString();
    detail = Find<QLabel>(page, ControlName(2203))->text().toStdString();
    button->click();
  });
  EXPECT_EQ(output, " Output file:  ");
  EXPECT_EQ(detail, " Wipe Zeros: Yes ");
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(Decrypted(dir_.File("wiped.ksv98"), KeyHex(), {a}).at("a.txt"), content);
}

TEST_F(EncryptionWizardRunTest, AddToTheExistingArchiveKeepsItsEntries) {
  const std::string a = dir_.Write("src/a.txt", test::TextBytes(4000));
  const std::string b = dir_.Write("src/b.bin", test::RandomBytes(9000, 7));
  RunWizard(lists_, {a}, "both.ksv98", CloseWhenDone);
  RunWizard(lists_, {b}, "both.ksv98", CloseWhenDone, "btnAdd");
  const auto files = Decrypted(dir_.File("both.ksv98"), KeyHex(), {a, b});
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at("a.txt"), test::ReadFile(a));
  EXPECT_EQ(files.at("b.bin"), test::ReadFile(b));
  EXPECT_TRUE(fs::is_empty(dir_.File("tmp")));
}

// The output step's switch "Create self-decrypting Windows file", by its box and by its menu entry: the
// job writes the archive under its ".exe" name as a self-extracting archive that decrypts to the same
// bytes. A build without the extractor shows the switch disabled and says why.
TEST_F(EncryptionWizardRunTest, TheSfxSwitchWritesASelfExtractingExe) {
  const std::string a = dir_.Write("src/a.txt", test::TextBytes(4000));
  RunWizard(lists_, {a}, "sfx.ksv98", CloseWhenDone, nullptr, {}, [](QWidget* step2) {
    auto* box = Find<QCheckBox>(step2, ControlName(2174));
    EXPECT_FALSE(box->isChecked());
    if (!HasStoredExtractor()) {
      EXPECT_FALSE(box->isEnabled());
      EXPECT_FALSE(box->toolTip().isEmpty());
      return;
    }
    Click(step2, ControlName(2174));
    EXPECT_TRUE(box->isChecked());
    // The right-click menu's entry is marked with the box and toggles it.
    for (const bool checkedAfter : {false, true}) {
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), step2->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(step2, &event);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      auto* entry = menu->findChild<QAction*>(CommandName(2174));
      ASSERT_NE(entry, nullptr);
      EXPECT_TRUE(entry->isEnabled());
      EXPECT_EQ(entry->isChecked(), !checkedAfter);
      entry->trigger();
      menu->close();
      EXPECT_EQ(box->isChecked(), checkedAfter);
    }
  });
  if (!HasStoredExtractor()) {
    EXPECT_EQ(GetArchiveKind(dir_.File("sfx.ksv98")), ArchiveKind::PlainArchive);
    return;
  }
  const std::string exe = dir_.File("sfx.ksv98.exe");
  EXPECT_EQ(GetArchiveKind(exe), ArchiveKind::SelfExtractingArchive);
  EXPECT_FALSE(fs::exists(dir_.File("sfx.ksv98")));
  EXPECT_EQ(Decrypted(exe, KeyHex(), {a}).at("a.txt"), test::ReadFile(a));
  EXPECT_NE(lists_.writtenFiles.Find(exe), nullptr);
  EXPECT_TRUE(fs::is_empty(dir_.File("tmp")));
}

// The same key typed, given in hex, and key N of a key file through Hex Code's "&Key File": each archive
// opens with tessaro-cli and that key.
TEST_F(EncryptionWizardRunTest, TypedHexAndKeyFileKeysOpenWithTheCommandLine) {
  const std::string a = dir_.Write("src/a.txt", test::TextBytes(3000));
  const std::string keyFile = dir_.File("keys.key");
  ASSERT_EQ(
      test::RunCli({"keyfile", "create", "--count", "40", "--key", "maker", "--iv", "vector", "-q", keyFile}).status,
      0);
  RunningSettings().general.keyFile = keyFile;
  auto viaHexCode = [](const std::function<void(QWidget*)>& fill) {
    return [fill](QWidget* step3) {
      WhenModal(QStringLiteral("dlg370"), [fill](QWidget* dialog) {
        fill(dialog);
        Click(dialog, ControlName(2999));
      });
      Click(step3, ControlName(2303));
    };
  };
  struct Case {
    const char* archive;
    std::function<void(QWidget*)> enterKey;
    std::vector<std::string> cliKey;
  };
  const Case cases[] = {
      {"typed.ksv98", {}, {"--key", kKey}},
      {"hex.ksv98",
       viaHexCode([this](QWidget* dialog) {
         Find<QRadioButton>(dialog, QStringLiteral("hexView"))->click();
         auto* field = Find<QLineEdit>(dialog, QStringLiteral("keyField"));
         field->selectAll();
         QTest::keyClicks(field, QString::fromStdString(KeyHex()));
       }),
       {"--key", kKey}},
      {"keyfile.ksv98",
       viaHexCode([](QWidget* dialog) {
         WhenModal(QStringLiteral("keyFileDialog"), [](QWidget* files) {
           QTest::keyClicks(Find<QLineEdit>(files, QStringLiteral("keyNumber")), QStringLiteral("3"));
           Click(files, ControlName(2999));
         });
         Click(dialog, QStringLiteral("btnKeyFile"));
       }),
       {"--key-file", keyFile, "--key-number", "3"}},
  };
  for (const Case& c : cases) {
    RunWizard(lists_, {a}, c.archive, CloseWhenDone, nullptr, c.enterKey);
    const std::string out = dir_.File(std::string("cli-") + c.archive);
    std::vector<std::string> args{"decrypt", "--output", out, "--restore", "none", "-q"};
    args.insert(args.end(), c.cliKey.begin(), c.cliKey.end());
    args.push_back(dir_.File(c.archive));
    const test::CliRun r = test::RunCli(args);
    EXPECT_EQ(r.status, 0) << c.archive << ": " << r.err;
    EXPECT_EQ(test::ReadFile(out + "/a.txt"), test::ReadFile(a)) << c.archive;
  }
  // The key file's key is not the typed one.
  EXPECT_NE(
      test::RunCli({"decrypt", "--output", dir_.File("wrong"), "-q", "--key", kKey, dir_.File("keyfile.ksv98")}).status,
      0);
}

// "tessaro -e FILE...": the named files and folders, relative ones from the start folder, are in step 1's
// list when the wizard opens.
TEST_F(EncryptionWizardRunTest, CommandLineNamesAreInTheFirstStepsList) {
  dir_.Write("src/a.txt", "a");
  dir_.Write("src/folder/b.txt", "b");
  dir_.Write("src/folder/c.txt", "c");
  lists_.selection.Clear();
  lists_.inputs = CommandLinePaths("src/a.txt \"" + dir_.File("src/folder") + "\"", dir_.path());
  size_t shown = 0;
  WhenModal(QStringLiteral("dlg206"), [&](QWidget* step1) {
    test::WaitUntil([] { return SelectedFileCount.load() == 3u; }, 5000);
    shown = SelectedFileCount.load();
    Click(step1, ControlName(2998));
  });
  LaunchEncryptionWizard(nullptr, lists_);
  test::Settle();
  EXPECT_EQ(shown, 3u);
  EXPECT_TRUE(lists_.inputs.empty());  // once only
}

// Step 2's Next: the checks of the archive name before step 3 opens.
TEST(EncryptionOutputStepTest, NextChecksTheArchiveNameAndOffersToCreateItsFolder) {
  test::EnsureApplication();
  test::TempDir dir;
  StepContext c;
  Settings& settings = c.settings;
  EncryptionWizardContext& context = c.context;
  settings.encryption.outputMode = 1;
  settings.encryption.convertToSfx = 0;
  context.startFolder = dir.path();
  const std::string folder = dir.File("new/folder");
  struct Case {
    const char* typed;
    const char* caption;  // of the box or question that comes
    const char* text;
    bool createFolder;
  };
  const std::string question = "Folder '" + folder + "' does not exist ! Do you want to create it ?";
  const Case cases[] = {{"", "Info", "Please enter an output filename !", false},
                        {"new/folder/archive", "Confirm Folder Creation", question.c_str(), false},
                        {"new/folder/archive", "Confirm Folder Creation", question.c_str(), true}};
  for (const Case& c : cases) {
    test::ModalAnswerQueue answers;
    if (*c.typed) {
      test::ExpectQuestion(QString::fromUtf8(c.text), c.createFolder);
    } else {
      test::QueueAnswer({.textContains = QString::fromUtf8(c.text)});
    }
    EncryptionOutputStep step(nullptr, context);
    bool step3 = false;
    WhenModal(QStringLiteral("dlg207"), [&](QWidget* window) {
      auto* name = Find<QLineEdit>(window, ControlName(2515));
      name->clear();
      QTest::keyClicks(name, QString::fromLatin1(c.typed));
      if (c.createFolder) {
        WhenModal(QStringLiteral("dlg208"), [&](QWidget* key) {
          step3 = true;
          Click(key, ControlName(2998));
        });
      }
      Click(window, ControlName(2993));
      // Still on step 2 unless step 3 opened and was cancelled.
      if (window->isVisible()) window->close();
    });
    step.exec();
    ASSERT_EQ(test::AskedModals().size(), 1u) << c.typed;
    EXPECT_EQ(test::AskedModals()[0].caption.toStdString(), c.caption);
    EXPECT_EQ(test::AskedModals()[0].text.toStdString(), c.text);
    EXPECT_EQ(test::AskedModals()[0].owner, &step);
    EXPECT_EQ(step3, c.createFolder) << c.typed;
    EXPECT_EQ(fs::is_directory(folder), c.createFolder) << c.typed;
    if (*c.typed) {
      EXPECT_EQ(settings.encryption.archiveName, folder + "/archive.ksv98");
    }
  }
}

// Step 2 shows the selection a row at a time, stops when Back is pressed meanwhile, sorts by the
// "Sort" menu of its list view, switches the output mode with the arrow keys, and its Help button shows
// its topic.
TEST(EncryptionOutputStepTest, FillsTheListGraduallySortsAndStopsOnBack) {
  test::EnsureApplication();
  test::TempDir dir;
  FileList files;
  SelectedFileCount = 0;
  SelectedByteCount = 0;
  constexpr int kFiles = 120;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(1000 + i) + ".txt";
    CountShownNode(*AddPathToList(dir.Write(name, std::string(static_cast<size_t>(i + 1), 'x')), files, true));
  }
  Settings settings;
  EncryptionWizardContext context;
  context.files = &files;
  context.settings = &settings;
  auto rows = [](EncryptionOutputStep& step) { return step.findChild<FileListModel*>()->rowCount(); };
  auto status = [](EncryptionOutputStep& step) { return Find<QLabel>(&step, ControlName(2188))->text().toStdString(); };
  AbortRequested = false;
  {
    EncryptionOutputStep step(nullptr, context);
    step.show();
    ASSERT_TRUE(test::WaitUntil([&] { return status(step).rfind("Completed", 0) == 0; }, 5000));
    EXPECT_EQ(status(step), "Completed, 120 file(s) ");
    EXPECT_EQ(rows(step), kFiles);
    FileListModel* model = step.findChild<FileListModel*>();
    EXPECT_EQ(model->NodeAt(0)->szPath, dir.File("f1119.txt"));  // the list's own order
    std::unique_ptr<QMenu> menu(new QMenu);
    step.FillListMenu(menu.get());
    menu->findChild<QAction*>(QStringLiteral("cmd111"))->trigger();  // "by Size", ascending
    EXPECT_EQ(model->NodeAt(0)->szPath, dir.File("f1000.txt"));
    menu.reset(new QMenu);
    step.FillListMenu(menu.get());
    menu->findChild<QAction*>(QStringLiteral("cmd119"))->trigger();  // "Descending"
    EXPECT_EQ(model->NodeAt(0)->szPath, dir.File("f1119.txt"));

    // The arrow keys move between the two output modes and switch with them.
    step.activateWindow();
    auto* single = Find<QRadioButton>(&step, ControlName(2514));
    single->setFocus();
    ASSERT_TRUE(test::WaitUntil([single] { return single->hasFocus(); }, 5000));
    QTest::keyClick(single, Qt::Key_Down);
    EXPECT_TRUE(Find<QRadioButton>(&step, ControlName(2516))->isChecked());
    EXPECT_EQ(settings.encryption.outputMode, 0u);
    EXPECT_TRUE(Find<QLineEdit>(&step, ControlName(2517))->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(&step, ControlName(2515))->isEnabled());
    // The dialog's menu marks the mode and switches it back.
    std::unique_ptr<QMenu> modes(step.BuildContextMenu());
    EXPECT_TRUE(modes->findChild<QAction*>(QStringLiteral("cmd2516"))->isChecked());
    modes->findChild<QAction*>(QStringLiteral("cmd2514"))->trigger();
    EXPECT_TRUE(single->isChecked());
    EXPECT_EQ(settings.encryption.outputMode, 1u);

    Click(&step, ControlName(2997));
    EXPECT_EQ(ShownHelpTopic(), 21);
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != &step && window->isVisible()) window->close();
  }
  {
    // Back while the rows are added: the filling stops at the next pause, the step returns 1.
    EncryptionOutputStep step(nullptr, context);
    QTimer back;
    back.setInterval(0);
    QObject::connect(&back, &QTimer::timeout, &step, [&] {
      if (step.filling()) step.reject();
    });
    back.start();
    EXPECT_EQ(step.exec(), 1);
    EXPECT_EQ(rows(step), 50);
    EXPECT_EQ(status(step), "Completed, 50 file(s) ");
    EXPECT_TRUE(AbortRequested);
    AbortRequested = false;
  }
}

// Step 2's Browse: the save dialog opens over the step's archive name with the panel filled in, and the
// chosen name gets the archive extension. The dialog's own rules are tested in
// archive_browse_dialog_test.cpp.
TEST(EncryptionOutputStepTest, BrowseChoosesTheArchiveName) {
  test::EnsureApplication();
  test::TempDir dir;
  FileList files;
  SelectedByteCount = 5 << 10;
  Settings settings;
  settings.encryption.outputMode = 1;
  settings.encryption.convertToSfx = 0;
  settings.encryption.archiveName = dir.File("old.ksv98");
  EncryptionWizardContext context;
  context.files = &files;
  context.settings = &settings;
  context.startFolder = dir.path();
  EncryptionOutputStep step(nullptr, context);
  auto text = [](QWidget* w, int id) { return Find<QLabel>(w, ControlName(id))->text().toStdString(); };
  // Step 2's Bro&wse, answered by the save dialog below, then Cancel.
  WhenModal(QStringLiteral("dlg207"), [](QWidget* window) {
    Click(window, ControlName(2980));
    Click(window, ControlName(2998));
  });
  WhenModal(QStringLiteral("dlg250"), [&](QWidget* browse) {
    auto* dialog = static_cast<ArchiveBrowseDialog*>(browse);
    auto* name = Find<QLineEdit>(browse, QStringLiteral("fileNameEdit"));
    QPushButton* save = dialog->saveButton();
    EXPECT_EQ(text(browse, 2360), dir.path());
    EXPECT_EQ(name->text(), QStringLiteral("old.ksv98"));
    EXPECT_EQ(text(browse, 2362), "5 KB");
    EXPECT_NE(dialog->freeSpace(), 0u);
    EXPECT_EQ(text(browse, 2169), std::to_string(dialog->freeSpace() >> 10) + " KB free");
    EXPECT_EQ(dialog->light()->color(), SpaceColorOf(dialog->freeSpace(), 5 << 10));
    // Settle would delete this answer while it runs: only the queued events.
    name->clear();
    QApplication::processEvents();
    QTest::keyClicks(name, QStringLiteral("picked"));
    QApplication::processEvents();
    EXPECT_EQ(text(browse, 2361), dir.File("picked"));
    ASSERT_TRUE(save->isEnabled());
    save->click();
  });
  step.exec();
  EXPECT_EQ(Find<QLineEdit>(&step, ControlName(2515))->text().toStdString(), dir.File("picked.ksv98"));
  EXPECT_EQ(settings.encryption.archiveName, dir.File("picked.ksv98"));

  SelectedByteCount = 0;
}

// The controls a user works with, without their number in the object name.
QStringList UnnumberedControls(QWidget* dialog) {
  QStringList missing;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                         qobject_cast<QProgressBar*>(w) || qobject_cast<QListView*>(w);
    if (!control || w->objectName().startsWith(QStringLiteral("ctl"))) continue;
    // Parts of a composite control (the list view's header, a spin box's editor) go with it.
    if (w->parentWidget() != dialog && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w)) continue;
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
    missing << QStringLiteral("%1 '%2' %3")
                   .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                        w->property("text").toString());
  }
  return missing;
}

TEST(EncryptionWizardControlsTest, EveryControlCarriesItsNumber) {
  test::EnsureApplication();
  StepContext c;
  Settings& settings = c.settings;
  EncryptionWizardContext& context = c.context;
  EncryptionFilesStep step1(nullptr, context);
  EXPECT_EQ(UnnumberedControls(&step1), QStringList()) << "step 1";
  EncryptionOutputStep step2(nullptr, context);
  EXPECT_EQ(UnnumberedControls(&step2), QStringList()) << "step 2";
  EncryptionKeyStep step3(nullptr, context);
  EXPECT_EQ(UnnumberedControls(&step3), QStringList()) << "step 3";
  EncryptionJobInput input;
  input.files = &c.files;
  input.settings = &settings.encryption;
  JobPage page(nullptr, EncryptionJobPageSpec(input));
  EXPECT_EQ(UnnumberedControls(&page), QStringList()) << "job page";
}

// Step 3: a change of the algorithm clears the key typed for the old one; other choices keep it.
TEST(EncryptionKeyStepTest, AnotherAlgorithmClearsTheKeyAndTheLengthFollows) {
  test::EnsureApplication();
  StepContext c;
  Settings& settings = c.settings;
  EncryptionWizardContext& context = c.context;
  settings.encryption.encryptionType = 1;
  settings.encryption.encryptionMode = 0;
  EncryptionKeyStep step(nullptr, context);
  step.show();
  auto* key = Find<QLineEdit>(&step, ControlName(2300));
  auto* length = Find<QLabel>(&step, ControlName(2204));
  auto choose = [&](int id, int index) {
    auto* box = Find<QComboBox>(&step, ControlName(id));
    box->setCurrentIndex(index);
    emit box->activated(index);
  };
  EXPECT_EQ(length->text(), QStringLiteral("Key Length: 8 Bytes"));
  QTest::keyClicks(key, QStringLiteral("0123456789"));
  EXPECT_EQ(key->text(), QStringLiteral("01234567"));
  choose(2216, 0);
  EXPECT_EQ(key->text(), QStringLiteral("01234567"));
  EXPECT_EQ(settings.encryption.compressionType, 0u);
  choose(2214, 1);
  EXPECT_TRUE(key->text().isEmpty());
  choose(2213, 2);
  choose(2215, 0);
  EXPECT_EQ(length->text(), QStringLiteral("Key Length: 16 Bytes"));
  EXPECT_TRUE(Find<QComboBox>(&step, ControlName(2215))->isEnabled());
  choose(2213, 0);
  EXPECT_EQ(length->text(), QStringLiteral("Key Length: 0 Byte"));
  EXPECT_FALSE(key->isEnabled());
  // The right-click menu repeats the choices and marks the current ones.
  std::unique_ptr<QMenu> menu(step.BuildContextMenu());
  auto* blowfishCbc = menu->findChild<QAction*>(QStringLiteral("cmd157"));
  ASSERT_NE(blowfishCbc, nullptr);
  EXPECT_FALSE(blowfishCbc->isChecked());
  EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("cmd149"))->isChecked());
  blowfishCbc->trigger();
  EXPECT_EQ(length->text(), QStringLiteral("Key Length: 56 Bytes"));
  menu->findChild<QAction*>(QStringLiteral("cmd149"))->trigger();
  Click(&step, ControlName(2997));
  EXPECT_EQ(ShownHelpTopic(), 22);
  // The settings take the algorithm only when the step is left.
  EXPECT_EQ(settings.encryption.encryptionType, 1u);
  Click(&step, ControlName(2992));
  EXPECT_EQ(settings.encryption.encryptionType, 0u);
}


// A vector entered in hexadecimal reaches the archive byte for byte: zero bytes and 0x80-0x9F included
// (a text conversion on the way cut it at the zero and turned 0x80-0x9F into '?'). After the entry the
// focus is on "Fi&nal >>".
TEST_F(EncryptionWizardRunTest, AHexVectorReachesTheArchiveByteForByte) {
  const std::string a = dir_.Write("src/a.txt", test::TextBytes(3000));
  const std::string vectors[] = {"0041809F00FF1122", "9F80818283848586"};
  for (const std::string& vector : vectors) {
    SCOPED_TRACE(vector);
    bool finalFocused = false;
    const std::string name = "iv-" + vector + ".ksv98";
    RunWizard(lists_, {a}, name, CloseWhenDone, nullptr, [&](QWidget* step3) {
      QTest::keyClicks(Find<QLineEdit>(step3, ControlName(2300)), QString::fromLatin1(kKey));
      WhenModal(QStringLiteral("dlg370"), [&](QWidget* dialog) {
        Find<QRadioButton>(dialog, QStringLiteral("hexView"))->click();
        auto* field = Find<QLineEdit>(dialog, QStringLiteral("keyField"));
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(vector));
        Click(dialog, ControlName(2999));
      });
      std::unique_ptr<QMenu> menu(static_cast<TessaroDialog*>(step3)->BuildContextMenu());
      menu->findChild<QAction*>(QStringLiteral("cmd166"))->trigger();
      finalFocused = step3->focusWidget() == Find<QPushButton>(step3, ControlName(2993));
    });
    EXPECT_TRUE(finalFocused);
    OpenArchive archive;
    ASSERT_EQ(OpenArchiveAtFirstEntry(nullptr, "test", dir_.File(name), &archive), OpenArchiveResult::Opened);
    ArchiveEntryHeader header;
    uint32_t length = 0;
    ASSERT_NE(read_header(nullptr, archive.file, &header, &length, archive.kind), 0);
    EXPECT_EQ(BytesToHex(header.iv), vector);
    EXPECT_EQ(Decrypted(dir_.File(name), KeyHex(), {a}).at("a.txt"), test::ReadFile(a));
  }
}

// Files added through Add Items are counted in step 1's status line as soon as it closes, however few.
TEST_F(EncryptionWizardRunTest, StepOneCountsWhatAddItemsAddedAtOnce) {
  dir_.Write("src/a.txt", "a");
  dir_.Write("src/b.txt", "bb");
  dir_.Write("src/c.txt", "ccc");
  RunningSettings().encryption.addFolder = dir_.File("src");
  RunningSettings().encryption.applyFilter = 0;
  lists_.selection.Clear();
  QString files, bytes;
  WhenModal(QStringLiteral("dlg206"), [&](QWidget* step1) {
    WhenModal(QStringLiteral("dlg297"), [](QWidget* add) {
      static_cast<AddItemsDialog*>(add)->AddRows(AddRowsMode::All);
      Click(add, ControlName(2999));
    });
    Click(step1, ControlName(2982));
    files = Find<QLabel>(step1, ControlName(2188))->text();
    bytes = Find<QLabel>(step1, ControlName(2189))->text();
    Click(step1, ControlName(2998));
  });
  LaunchEncryptionWizard(nullptr, lists_);
  test::Settle();
  EXPECT_EQ(files, QStringLiteral("3 file(s) "));
  EXPECT_EQ(bytes, QStringLiteral("6 bytes "));
}

// "&Hex" for the key moves the focus to "Fi&nal >>", as the vector's does.
TEST(EncryptionKeyStepTest, KeyEntryMovesTheFocusToFinal) {
  test::EnsureApplication();
  StepContext c;
  Settings& settings = c.settings;
  EncryptionWizardContext& context = c.context;
  settings.encryption.encryptionType = 1;
  context.hexEntry = [](QWidget*, int, std::string_view) { return std::optional<SecretBuffer>(SecretBuffer("0102030405060708")); };
  EncryptionKeyStep step(nullptr, context);
  step.show();
  Click(&step, ControlName(2303));
  EXPECT_EQ(step.focusWidget(), Find<QPushButton>(&step, ControlName(2993)));
}

// Minimizing a step minimizes the main window instead, as the job page does.
TEST(EncryptionWizardStepsTest, MinimizingAStepMinimizesTheMainWindow) {
  test::EnsureApplication();
  StepContext c;
  EncryptionWizardContext& context = c.context;
  QWidget main;
  main.show();
  std::vector<std::unique_ptr<QDialog>> steps;
  steps.push_back(std::make_unique<EncryptionFilesStep>(&main, context));
  steps.push_back(std::make_unique<EncryptionOutputStep>(&main, context));
  steps.push_back(std::make_unique<EncryptionKeyStep>(&main, context));
  for (auto& step : steps) {
    SCOPED_TRACE(step->objectName().toStdString());
    main.showNormal();
    step->show();
    step->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(main.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(step->windowState() & Qt::WindowMinimized);
    step->hide();
  }
  AbortRequested = false;
}

// Add Items' settings come from each wizard's own section, whatever its fields are called, go back there,
// and the filter pages' "&Save" has a writer (it wrote nothing before); the writer writes only while
// logged in.
TEST(WizardAddItemsTest, EachWizardsFieldsGoThroughOneBuilder) {
  test::EnsureApplication();
  Settings settings;
  settings.encryption.recurseFolder = 0;
  settings.encryption.addFolder = "/enc";
  settings.decryption.recurseFolder = 1;
  settings.decryption.addFolder = "/dec";
  settings.wipe.recurseSubFolder = 0;
  settings.wipe.addFolder = "/wipe";
  settings.wipe.applyFilter = 0;
  const struct {
    int wizard;
    bool recurse;
    bool applyFilter;
    const char* folder;
  } cases[] = {{kEncryptionWizard, false, true, "/enc"},
               {kDecryptionWizard, true, true, "/dec"},
               {kWipeWizard, false, false, "/wipe"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wizard);
    AddItemsSettings add = WizardAddItemsSettings(c.wizard, settings, nullptr);
    EXPECT_EQ(add.wizard, c.wizard);
    EXPECT_EQ(add.recurse, c.recurse);
    EXPECT_EQ(add.applyFilter, c.applyFilter);
    EXPECT_EQ(add.addFolder, c.folder);
    ASSERT_TRUE(add.writeFilterValue);
    ASSERT_TRUE(add.writeAddFolder);
    ASSERT_TRUE(add.login);
    EXPECT_FALSE(add.writeFilterValue({"Filter Size", "Min", FilterValueData(uint32_t{5})}));  // not logged in
    add.recurse = !c.recurse;
    add.addFolder = std::string(c.folder) + "/kept";
    KeepWizardAddItemsSettings(c.wizard, settings, add);
    AddItemsSettings again = WizardAddItemsSettings(c.wizard, settings, nullptr);
    EXPECT_EQ(again.recurse, !c.recurse);
    EXPECT_EQ(again.addFolder, std::string(c.folder) + "/kept");
  }
}

// Final with a cipher and nothing typed or chosen: the engine's rule refuses it with its message, the
// step stays open and no job page opens; a key field of spaces is a key.
TEST(EncryptionKeyStepTest, FinalWithoutAKeyIsRefusedAndStays) {
  test::EnsureApplication();
  StepContext c;
  Settings& settings = c.settings;
  EncryptionWizardContext& context = c.context;
  settings.encryption.encryptionType = 3;
  settings.encryption.confirmPassword = 1;
  EncryptionKeyStep step(nullptr, context);
  std::string box;
  bool confirmation = false;
  WhenModal(QStringLiteral("dlg208"), [&](QWidget* window) {
    WhenModal(QString(), [&](QWidget* modal) {
      if (auto* message = qobject_cast<QMessageBox*>(modal)) box = message->text().toStdString();
      modal->close();
    });
    Click(window, ControlName(2993));
    EXPECT_TRUE(window->isVisible());
    // A key of blanks is a key: the confirmation comes next.
    QTest::keyClicks(Find<QLineEdit>(window, ControlName(2300)), QStringLiteral("  "));
    WhenModal(QStringLiteral("dlg238"), [&](QWidget* confirm) {
      confirmation = true;
      confirm->close();
    });
    Click(window, ControlName(2993));
    Click(window, ControlName(2998));
  });
  step.exec();
  EXPECT_NE(box.find("Please enter an encryption key !"), std::string::npos) << box;
  EXPECT_TRUE(confirmation);
  LastErrorCode = 0;
}

}  // namespace
}  // namespace tessaro::ui
