// tessaro-capture: saves pictures of the main window's pages and of the program's dialogs, filled with
// sample data, as PNG files into a folder (for the documentation and for checking the layouts).
// Usage: tessaro-capture <folder>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>

#include "archive/archive_format.h"
#include "archive/archive_job.h"
#include "archive/archive_writer.h"
#include "archive/ui/archive_contents_dialog.h"
#include "keys/key_file.h"
#include "keys/ui/choose_login_dialog.h"
#include "keys/ui/enter_login_dialog.h"
#include "keys/ui/hex_code_dialog.h"
#include "keys/ui/key_file_creation_dialog.h"
#include "keys/ui/key_file_dialog.h"
#include "keys/ui/test_vector_dialog.h"
#include "net/ui/recipients_dialog.h"
#include "net/ui/send_mail_dialog.h"
#include "net/ui/update_dialog.h"
#include "operations/ui/archive_browse_dialog.h"
#include "operations/ui/confirm_cancel_dialog.h"
#include "operations/ui/confirm_key_dialog.h"
#include "operations/ui/decryption_job_page.h"
#include "operations/ui/decryption_wizard.h"
#include "operations/ui/decryption_wizard_steps.h"
#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "operations/ui/file_overwrite_dialog.h"
#include "operations/ui/item_replace_dialog.h"
#include "operations/ui/item_wipe_dialog.h"
#include "operations/ui/job_page.h"
#include "operations/ui/output_exists_dialog.h"
#include "operations/ui/wipe_job_page.h"
#include "operations/ui/wipe_wizard.h"
#include "operations/ui/wipe_wizard_steps.h"
#include "platform/job_state.h"
#include "resources/messages.h"
#include "selection/filter.h"
#include "selection/ui/add_items_dialog.h"
#include "selection/ui/file_icons.h"
#include "selection/ui/file_list_panel.h"
#include "selection/ui/folder_browser_dialog.h"
#include "selection/ui/item_view_stack.h"
#include "settings/settings_record.h"
#include "settings/settings_model.h"
#include "settings/settings_table.h"
#include "shell/capture/capture_views.h"
#include "shell/main_window.h"
#include "shell/settings_dialogs.h"
#include "shell/tab_page.h"
#include "widgets/about_box.h"
#include "widgets/help_window.h"
#include "widgets/question_dialog.h"

using namespace tessaro;
using namespace tessaro::ui;

namespace {

// Lets the window lay itself out and paint, then saves it.
bool Save(QWidget* window, const QDir& folder, const QString& name) {
  // The five rounds of event handling let show, resize, layout and paint events that trigger one
  // another settle, since one round may leave later ones queued. grab() then renders the widget
  // itself, so other windows on the screen don't appear in the picture. The window stays shown,
  // and callers hide it when they are done.
  window->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QString path = folder.filePath(name + QStringLiteral(".png"));
  const bool saved = window->grab().save(path);
  std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
  return saved;
}

// Lets a window's timers run for `ms` before it is saved.
void RunEvents(int ms) {
  // processEvents returns as soon as nothing is pending, so the loop keeps polling until `ms` have
  // passed. Timers that fall due in that time fire, and events queued from other threads are
  // delivered.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::string DateSize(const char* date, const char* size) { return FormatMessage(kMsgDateSize, {Arg(date), Arg(size)}); }

// A small folder tree of sample documents for the file-selection dialogs.
void WriteSampleFiles(const QString& root) {
  // The subfolders matter: the decryption wizard's samples are built from Contracts and Taxes by
  // name, so renaming either one here means changing SaveDecryptionWizard too.
  const char* const files[] = {"Documents/Budget 2026.ods",         "Documents/letter to the bank.txt",
                               "Documents/Quarterly report.pdf",    "Documents/notes.md",
                               "Documents/holiday photo.jpg",       "Documents/Contracts/lease agreement.pdf",
                               "Documents/Contracts/insurance.pdf", "Documents/Taxes/2025 return.pdf",
                               "Documents/Taxes/receipts.zip"};
  int n = 0;
  for (const char* name : files) {
    const QString path = QDir(root).filePath(QString::fromLatin1(name));
    // QFile creates no folders, so the parent has to exist before the file is opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ++n;
    // n was already raised, so sizes run 1000, 4000, 9000 up to 81000 bytes for the ninth file.
    // Each file has a different size, which gives the size columns distinct values.
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(1000 * n * n, 'x'));
  }
}

// The decryption wizard's steps and its job page over two sample archives of the sample documents.
bool SaveDecryptionWizard(QWidget* owner, const QDir& folder, const QString& samples) {
  // Two real archives are encoded first, then each step gets its own block, so one step is
  // destroyed before the next is built. The context points at the local selection and settings,
  // which therefore have to be declared ahead of the steps.
  const QString documents = QDir(samples).filePath(QStringLiteral("Documents"));
  std::vector<std::string> archives;
  for (const char* sub : {"Contracts", "Taxes"}) {
    ArchiveJob job;
    job.temporaryFolder = samples.toStdString();
    job.encryptionType = 3;
    job.key = std::string(112, 'A');
    // The archive goes beside Documents and not into it, so the wizards that add the Documents
    // folder don't pick it up.
    OutputGroup group{QDir(samples).filePath(QString::fromLatin1(sub) + QStringLiteral(".ksv98")).toStdString(), {}};
    for (const QFileInfo& file : QDir(QDir(documents).filePath(QString::fromLatin1(sub))).entryInfoList(QDir::Files))
      group.inputs.push_back({file.absoluteFilePath().toStdString()});
    // An archive finished before the failure stays behind here; it lies in the caller's temporary
    // folder and goes away with it.
    if (!encode(job, &group)) return false;
    archives.push_back(group.szPath);
  }
  FileList selection;
  Settings settings;
  settings.decryption.outputFolder = "/home/alice/Restored";
  settings.decryption.wipeOnSuccess = 1;
  DecryptionWizardContext context;
  context.files = &selection;
  context.settings = &settings;
  context.logPath = "/home/alice/.local/state/tessaro/KSV98.LOG";
  // The steps get fixed answers in place of the program's real login state and hex code dialog:
  // the user counts as logged in, and hex entry yields no key.
  context.loggedIn = [] { return true; };
  context.hexEntry = [](QWidget*, int, std::string_view) { return std::optional<SecretBuffer>(); };
  bool ok = true;
  {
    DecryptionFilesStep step1(owner, context);
    QList<QUrl> urls;
    for (const std::string& archive : archives) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(archive)));
    step1.panel()->AddUrls(urls);
    // Selecting a row makes the picture show the list with a current archive.
    step1.panel()->view()->SelectRow(0);
    ok &= Save(&step1, folder, QStringLiteral("decryption_wizard_step1"));
    step1.hide();
  }
  // No wizard frame runs here to carry the choice from step 1 onwards, so the job list is filled
  // by hand. The job page input below points at this same list.
  context.jobList.archives = archives;
  {
    DecryptionOutputStep step2(owner, context);
    step2.show();
    // This step is shown early and given 300 ms, as Save's five rounds of events may end before
    // its timers have fired.
    RunEvents(300);
    ok &= Save(&step2, folder, QStringLiteral("decryption_wizard_step2"));
    step2.hide();
  }
  {
    DecryptionKeyStep step3(owner, context);
    ok &= Save(&step3, folder, QStringLiteral("decryption_wizard_step3"));
    step3.hide();
  }
  {
    // The job page of a job that has ended.
    DecryptionJobInput input;
    input.jobList = &context.jobList;
    input.settings = &settings.decryption;
    input.logPath = context.logPath;
    JobPageSpec spec = DecryptionJobPageSpec(input);
    spec.worker = [](const JobRun& run) {
      for (const char* name : {"lease agreement.pdf", "insurance.pdf"}) {
        run.owner->SetControlText(2186, std::string(" Input file: /home/alice/Archives/Contracts.ksv98 "));
        run.owner->AppendProgressLine(std::string("Decrypting ") + name);
      }
      // Setting the processed count to the selected count makes the progress come out as complete.
      ProcessedByteCount = SelectedByteCount.load();
      return 1;
    };
    JobPage page(owner, std::move(spec));
    page.show();
    // The worker's texts and its end need time to reach the page before the picture is taken.
    RunEvents(400);
    ok &= Save(&page, folder, QStringLiteral("job_page_decryption"));
    page.hide();
  }
  // By now the pages that were given these archives have been destroyed.
  for (const std::string& archive : archives) QFile::remove(QString::fromStdString(archive));
  return ok;
}

// A sample archive of a few entries with different methods; the entry data is zeros (only listed).
bool WriteSampleArchive(const std::string& path) {
  struct Sample {
    const char* name;
    uint32_t sourceSize, storedSize, crc;
    uint8_t encryption, mode, order, compression;
    int64_t time;
  };
  // The sizes are made to look plausible. Encrypted entries are stored in multiples of 8 bytes, so
  // the uncompressed 284113 becomes 284120 and 95210 becomes 95216, while the unencrypted zip
  // keeps its size. Compressed entries are smaller than their source, such as 18344 for 52311.
  const Sample samples[] = {
      {"C:\\Documents\\Budget 2026.ods", 52311, 18344, 0x5A3C11F0, 3, 1, 0, 1, 1765270000},
      {"C:\\Documents\\letter to the bank.txt", 3870, 1512, 0x0B77E2D4, 3, 1, 0, 1, 1765970000},
      {"C:\\Documents\\Quarterly report.pdf", 284113, 284120, 0xE1D09A33, 2, 1, 1, 0, 1764870000},
      {"C:\\Documents\\Contracts\\lease agreement.pdf", 95210, 95216, 0x7713C0DE, 1, 0, 0, 0, 1760270000},
      {"C:\\Documents\\Taxes\\receipts.zip", 1048576, 1048576, 0x00C0FFEE, 0, 0, 0, 0, 1766070000},
  };
  File file;
  if (!file.Open(path, File::Mode::Create)) return false;
  for (const Sample& s : samples) {
    ArchiveEntryHeader h;
    h.magic = ArchiveMagic;
    h.hostSystem = 2;
    h.name = s.name;
    // The length counts one more than the characters of the name: the 28 characters of the first
    // sample's path give 29.
    h.nameLength = static_cast<uint32_t>(h.name.size() + 1);
    h.encryptionType = s.encryption;
    h.cipherMode = s.mode;
    h.cipherOrder = s.order;
    h.compressionType = s.compression;
    // One Unix time from the table serves as all three file times.
    h.lastWriteTime = h.creationTime = h.lastAccessTime = FileTimeFromUnix(s.time);
    h.sourceSize = s.sourceSize;
    h.storedSize = s.storedSize;
    h.crc32 = s.crc;
    // The data has to be exactly storedSize bytes long, because the next header is written
    // straight after it. The checksum in the header comes from the table and is not computed from
    // these zeros.
    const std::vector<char> data(s.storedSize, 0);
    if (!write_header(nullptr, file, h, HeaderLengthOf(h)) || !file.Write(data.data(), data.size())) return false;
  }
  // Two zero bytes follow the last entry's data, where another header would otherwise begin.
  const uint8_t end[2] = {0, 0};
  return file.Write(end, sizeof end);
}

// The wipe wizard's steps over the sample documents; its job page then wipes them for real.
bool SaveWipeWizard(QWidget* owner, const QDir& folder, const QString& documents) {
  bool ok = true;
  FileList selection;
  Settings wizardSettings;
  wizardSettings.wipe.wipePasses = 3;
  // The job has to reach its end with nobody there to answer a question, so confirmation is turned
  // off.
  wizardSettings.wipe.confirmWipe = 0;
  WipeWizardContext context;
  context.files = &selection;
  context.settings = &wizardSettings;
  context.logPath = "/home/alice/.local/state/tessaro/KSV98.LOG";
  // Runs while the list is still empty, before step 1 adds the documents.
  ResetWizardState(kWipeWizard, selection);
  {
    WipeFilesStep step1(owner, context);
    // The files added here land in `selection` through the context, and the job page below wipes
    // that same list. `documents` must therefore be a folder whose contents may be lost.
    step1.panel()->AddUrls({QUrl::fromLocalFile(documents)});
    step1.panel()->SortByColumn(kColumnName);
    ok &= Save(&step1, folder, QStringLiteral("wipe_wizard_step1"));
    step1.hide();
  }
  {
    WipeReviewStep step2(owner, context);
    step2.show();
    RunEvents(200);
    ok &= Save(&step2, folder, QStringLiteral("wipe_wizard_step2"));
    step2.hide();
  }
  {
    JobPage step3(owner, WipeJobPageSpec(selection, wizardSettings.wipe, nullptr, context.logPath));
    step3.show();
    auto* button = step3.findChild<QPushButton*>(ControlName(kCancelButton));
    // The job has ended when its Cancel button reads "OK". The wait is at most 100 turns of 50 ms,
    // about 5 seconds; after that the page is saved in whatever state it has reached. Without a
    // button the loop ends at once.
    for (int i = 0; i < 100 && button && button->text() != QStringLiteral("OK"); ++i) RunEvents(50);
    ok &= Save(&step3, folder, QStringLiteral("wipe_wizard_step3"));
    step3.hide();
  }
  return ok;
}

// The file-selection dialogs over the sample folder: a wizard's list, Add Items with each filter page,
// and the two folder browsers.
bool SaveSelectionDialogs(QWidget* owner, const QDir& folder) {
  // The folder and what was written into it are deleted when this function returns, including on
  // an early return.
  QTemporaryDir samples;
  if (!samples.isValid()) return false;
  WriteSampleFiles(samples.path());
  const QString documents = QDir(samples.path()).filePath(QStringLiteral("Documents"));
  bool ok = true;
  FileList list;
  FileListPanel panel(list, FileListSetup{});
  panel.resize(680, 300);
  panel.AddUrls({QUrl::fromLocalFile(documents)});
  panel.SortByColumn(kColumnName);
  ok &= Save(&panel, folder, QStringLiteral("file_list_view"));
  panel.hide();

  // The filter is set up before the Add Items dialog is built, so that its name page has a pattern
  // to show.
  AllocateFilterMember(nullptr, CurrentFilter);
  CurrentFilter.name = NameFilter{0, "*.pdf", 0, 0};
  AddItemsSettings settings;
  settings.addFolder = documents.toStdString();
  {
    // The dialog works with the same list and panel that were pictured above, so both have to
    // outlive it.
    AddItemsDialog dialog(owner, list, panel, settings);
    dialog.contents()->SetViewStyle(kViewDetails);
    // The names follow the order of the filter tabs: entry i is the file name for tab i, so
    // reordering the tabs means reordering this array.
    const char* const pages[] = {"add_items_name", "add_items_date", "add_items_size", "add_items_attributes"};
    auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("ctl2010"));
    for (int i = 0; i < 4; ++i) {
      tabs->setCurrentIndex(i);
      ok &= Save(&dialog, folder, QString::fromLatin1(pages[i]));
    }
    dialog.hide();
  }
  FolderBrowserDialog picker(owner, FolderBrowserKind::AddFolder, documents, kEncryptionWizard);
  ok &= Save(&picker, folder, QStringLiteral("folder_add_picker"));
  picker.hide();
  FolderBrowserDialog browse(owner, FolderBrowserKind::BrowseForFolder, documents, kNoWizard,
                             QString::fromStdString(std::string(MessageText(kMsgDecryptionFolder))));
  ok &= Save(&browse, folder, QStringLiteral("folder_browse"));
  browse.hide();

  // The encryption wizard's steps over the sample documents.
  FileList selection;
  Settings wizardSettings;
  wizardSettings.encryption.archiveName = "/home/alice/Archives/archive.ksv98";
  wizardSettings.encryption.wipeOnSuccess = 1;
  EncryptionWizardContext context;
  // The steps reach the list and settings through these pointers. Step 1 fills `selection`, and
  // the later steps work from what it left there.
  context.files = &selection;
  context.settings = &wizardSettings;
  context.logPath = "/home/alice/.config/tessaro/KSV98.LOG";
  context.loggedIn = [] { return true; };
  context.hexEntry = [](QWidget*, int, std::string_view) { return std::optional<SecretBuffer>(); };
  {
    EncryptionFilesStep step1(owner, context);
    step1.panel()->AddUrls({QUrl::fromLocalFile(documents)});
    step1.panel()->SortByColumn(kColumnName);
    ok &= Save(&step1, folder, QStringLiteral("encryption_wizard_step1"));
    step1.hide();
  }
  {
    EncryptionOutputStep step2(owner, context);
    step2.show();
    RunEvents(200);
    ok &= Save(&step2, folder, QStringLiteral("encryption_wizard_step2"));
    step2.hide();
  }
  {
    // Bro&wse of step 2 over the sample documents' folder, with room for the selection once but not twice.
    const uint64_t room = SelectedByteCount.load() + SelectedByteCount.load() / 2 + 1;
    // The callback stands in for asking the disk for its free space and gives the same answer for
    // any path. With 1000 bytes selected, `room` is 1000 + 500 + 1 = 1501, enough for one copy but
    // not for the 2000 of two. It is captured by value, so later changes to the counter don't
    // alter the answer.
    ArchiveBrowseDialog browseArchive(owner, documents + QStringLiteral("/archive.ksv98"),
                                      [room](const std::string&) { return room; });
    browseArchive.resize(720, 520);
    ok &= Save(&browseArchive, folder, QStringLiteral("encryption_wizard_browse"));
    browseArchive.hide();
  }
  {
    EncryptionKeyStep step3(owner, context);
    ok &= Save(&step3, folder, QStringLiteral("encryption_wizard_step3"));
    step3.hide();
  }
  // The order of these two calls matters: the decryption samples are encoded from the documents,
  // and the wipe wizard then destroys those documents. Anything that needs the sample files has to
  // come before the wipe.
  ok &= SaveDecryptionWizard(owner, folder, samples.path());
  ok &= SaveWipeWizard(owner, folder, documents);
  return ok;
}

}  // namespace

// The test-vector dialog after a sample run, for the DES and Blowfish keys.
bool SaveTestVectorDialogs(QWidget* owner, const QDir& folder) {
  // The dialog is driven like a user would drive it, by filling the fields and pressing the
  // buttons. A control that isn't found is passed over, and the picture is still taken.
  bool ok = true;
  for (const auto& [name, keyId] : {std::pair{"test_vectors_des", 2}, std::pair{"test_vectors_blowfish", 9}}) {
    TestVectorDialog dialog(owner, keyId);
    // The text is 24 characters, which is three whole 8-byte blocks for both ciphers, and the key
    // below is 8 characters, the length of a DES key.
    if (auto* plain = dialog.findChild<QLineEdit*>(QStringLiteral("plainField")))
      plain->setText(QStringLiteral("Now is the time for all "));
    if (auto* key = dialog.findChild<QLineEdit*>(QStringLiteral("keyField"))) key->setText(QStringLiteral("samples!"));
    // Hex display is chosen before encrypting, so the result appears as hex digits and not as raw
    // bytes.
    if (auto* hex = dialog.findChild<QAbstractButton*>(QStringLiteral("cipherHex"))) hex->click();
    if (auto* encrypt = dialog.findChild<QPushButton*>(QStringLiteral("btnEncrypt"))) encrypt->click();
    ok &= Save(&dialog, folder, QString::fromLatin1(name));
  }
  return ok;
}

// Each picture adds its result to `ok`, so one failure doesn't stop the rest. The exit code is 0
// when everything was saved, 1 when a picture or a sample failed or the folder could not be made,
// and 2 for a wrong command line.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallDesktopTypeNames();
  // QApplication has already taken its own options out of argc and argv, so "tessaro-capture
  // -platform offscreen out" still counts as two arguments here.
  if (argc != 2) {
    std::fprintf(stderr, "usage: tessaro-capture <folder>\n");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  // mkpath(".") creates the folder itself with any missing parents, and also succeeds when it
  // already exists.
  if (!folder.mkpath(QStringLiteral("."))) return 1;
  bool ok = true;

  // The main window with every page; a few commands have handlers so that their buttons show enabled.
  CommandHandlers handlers;
  for (int command : {kCmdEncryptionWizard, kCmdDecryptionWizard, kCmdWipeWizard, kCmdHelpContents, kCmdViewLogfile,
                      kCmdViewRegistry}) {
    // An empty handler is enough, since no command is triggered here.
    handlers[command] = [](QWidget*) {};
  }
  MainWindow window(handlers);
  window.BuildPages(-1);
  window.show();
  const char* const pageNames[kPageCount] = {"main_wizards", "main_settings", "main_view", "main_info"};
  for (int tab = 0; tab < kPageCount; ++tab) {
    window.SelectTab(tab);
    // One animation step is run by hand, because the page's own timer may not fire during the
    // short time Save takes.
    if (window.currentPage()) window.currentPage()->OnAnimationTimer();
    ok &= Save(&window, folder, QString::fromLatin1(pageNames[tab]));
  }

  ShowHelpTopic(&window, 10);
  // The help window opens as a child of the main window and is found by its object name. If it
  // isn't there, its picture is left out without counting as a failure.
  if (QWidget* help = window.findChild<QWidget*>(QStringLiteral("helpWindow"))) {
    ok &= Save(help, folder, QStringLiteral("help_window"));
    help->close();
  }

  const std::string longPath = "/home/alice/Documents/Projects/2026/Quarterly reports/annual-summary-final.ods";
  // These questions and the key are captured by reference in the table of dialogs below and read
  // when its loop runs near the end of main, so they have to stay alive and unchanged until then.
  CancelQuestion cancel;
  cancel.text = "Do you want to abort the current thread ?";
  cancel.confirmCancel = true;
  OutputExistsQuestion output;
  output.outputPath = "/home/alice/Archives/archive.ksv98";
  output.facts = {true, true, DateSize("12/15/2026  10:42:07", "1048576")};
  OutputExistsAnswer outputAnswer;
  ItemReplaceQuestion replace;
  replace.entryName = longPath;
  replace.entryDateSize = DateSize("11/02/2026  08:15:44", "52311");
  replace.inputDateSize = DateSize("12/14/2026  17:03:29", "53870");
  FileOverwriteQuestion overwrite;
  overwrite.existingPath = longPath;
  overwrite.existingDateSize = DateSize("12/14/2026  17:03:29", "53870");
  overwrite.entryDateSize = DateSize("11/02/2026  08:15:44", "52311");
  overwrite.modeOverWrite = kItemAsk;
  ItemWipeQuestion wipe;
  wipe.path = "/home/alice/Documents/old-bank-statements.pdf";
  wipe.dateSizeLine = DateSize("03/30/2026  09:00:00", "284113");
  SecretBuffer key("5365637265743132");
  KeyConfirmation keyOptions;
  keyOptions.keyId = 2;

  // The table holds functions and not dialogs, so each dialog is built when its turn comes and
  // destroyed before the next one.
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
      {"about_box", [&] { return std::make_unique<AboutBox>(&window); }},
      {"confirm_cancel", [&] { return std::make_unique<ConfirmCancelDialog>(&window, cancel); }},
      {"question",
       [&] {
         return std::make_unique<QuestionDialog>(
             &window, QStringLiteral("Confirm Folder Creation"),
             QStringLiteral("Folder '/home/alice/Archives/2026' does not exist ! Do you want to create it ?"));
       }},
      {"confirmation_required", [&] { return std::make_unique<ConfirmKeyDialog>(&window, key, keyOptions); }},
      {"output_exists", [&] { return std::make_unique<OutputExistsDialog>(&window, output, outputAnswer); }},
      {"confirm_item_replace", [&] { return std::make_unique<ItemReplaceDialog>(&window, replace); }},
      {"confirm_file_overwrite", [&] { return std::make_unique<FileOverwriteDialog>(&window, overwrite); }},
      {"confirm_item_wipe", [&] { return std::make_unique<ItemWipeDialog>(&window, wipe); }},
      {"login_enter", [&] { return std::make_unique<EnterLoginDialog>(&window, nullptr); }},
      {"login_choose", [&] { return std::make_unique<ChooseLoginDialog>(&window, nullptr); }},
  };
  // A key file being created (caught half-way, then aborted), and a sample key file of 800 8-byte keys.
  const QString keyFile = folder.filePath(QStringLiteral("sample.key"));
  {
    KeyFileCreationRequest request;
    request.keyFilePath = folder.filePath(QStringLiteral("large-sample.key")).toStdString();
    request.keyText = SecretBuffer(std::string_view("sample"));
    // The largest permitted number of keys keeps the creation busy, so that it should still be
    // running when the picture is taken 600 ms later.
    request.count = kMaxKeyFileKeys;
    KeyFileCreationDialog creation(&window, std::move(request));
    creation.show();
    RunEvents(600);
    ok &= Save(&creation, folder, QStringLiteral("key_file_creation"));
    // Rejecting the dialog requests the stop, but the work may go on for a moment. Events are
    // handled until running() turns false, so that the dialog isn't destroyed and the unfinished
    // file isn't removed while it is still being written.
    creation.reject();
    while (creation.running()) RunEvents(50);
    QFile::remove(folder.filePath(QStringLiteral("large-sample.key")));
  }
  // This file has to exist until the hex code dialogs are done, because they and the key file
  // dialog are given its path. It is removed after them.
  CreateKeyFile(nullptr, nullptr, keyFile.toStdString(), QCoreApplication::applicationFilePath().toStdString(),
                "sample", "", 800);
  {
    KeyFileDialog keys(&window, 5, keyFile.toStdString());
    keys.show();
    if (auto* number = keys.findChild<QLineEdit*>(QStringLiteral("keyNumber"))) {
      number->setText(QStringLiteral("7"));
      // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand
      // to make the dialog react to the new number.
      emit number->textEdited(number->text());
    }
    if (auto* compute = keys.findChild<QPushButton*>(QStringLiteral("btnCompute"))) compute->click();
    ok &= Save(&keys, folder, QStringLiteral("key_file"));
  }
  // The hex code dialog takes a pointer to this string, so it is a named variable that outlives
  // both dialogs.
  std::string keyFileSetting = keyFile.toStdString();
  for (const auto& [name, keyId] : {std::pair{"hex_code_des", 2}, std::pair{"hex_code_blowfish", 9}}) {
    HexCodeDialog hex(&window, "53616D706C65206B657920666F722074686520706963747572652E",
                      {keyId, true, &keyFileSetting});
    ok &= Save(&hex, folder, QString::fromLatin1(name));
  }
  QFile::remove(keyFile);
  {
    const std::string archive = folder.filePath(QStringLiteral("sample.ksv98")).toStdString();
    if (WriteSampleArchive(archive)) {
      // The contents dialog works with the shared selection counters, so their values are kept
      // here and put back afterwards; otherwise later pictures would start from this archive's
      // counts.
      const uint64_t files = SelectedFileCount, bytes = SelectedByteCount;
      ArchiveContentsDialog contents(&window, {archive});
      contents.show();
      // Waits up to 5000 ms in turns of 50 ms. Both conditions are needed: filling() alone could
      // be false before the first entry has arrived, and a row count above zero doesn't mean that
      // the list is complete.
      for (int waited = 0; waited < 5000 && (contents.model()->rowCount() == 0 || contents.filling()); waited += 50) {
        RunEvents(50);
      }
      RunEvents(100);
      ok &= Save(&contents, folder, QStringLiteral("archive_contents"));
      contents.hide();
      SelectedFileCount = files;
      SelectedByteCount = bytes;
    } else {
      ok = false;
    }
    // Also removes what a failed WriteSampleArchive may have left behind.
    QFile::remove(QString::fromStdString(archive));
  }
  {
    // The mail dialog over two sample archives, with typed recipients, and its recipients dialog.
    QTemporaryDir samples;
    FileList attachments;
    for (const char* name : {"archive.ksv98", "Quarterly report.pdf.ksv98"}) {
      QFile file(QDir(samples.path()).filePath(QString::fromLatin1(name)));
      if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(48000, 'x'));
      AddPathToList(file.fileName().toStdString(), attachments, true);
    }
    // Sendmail is named here as the mail system, but nothing presses the send button, so no
    // message goes out.
    SendMailDialog mail(&window, {&attachments, nullptr, {MailSystem::Kind::Sendmail, "/usr/sbin/sendmail"}, ""});
    mail.findChild<QLineEdit*>(ControlName(2635))->setText(QStringLiteral("Alice Smith <alice@example.org>"));
    mail.findChild<QLineEdit*>(ControlName(2637))->setText(QStringLiteral("The archive of May"));
    mail.show();
    RunEvents(200);
    ok &= Save(&mail, folder, QStringLiteral("send_mail"));
    mail.hide();
    // The results are dereferenced directly, so any sample name used here has to be one that
    // ResolveMailName accepts.
    RecipientsDialog book(&window, {*ResolveMailName("Alice Smith <alice@example.org>", kMailTo),
                                    *ResolveMailName("bob@example.org", kMailCc)});
    ok &= Save(&book, folder, QStringLiteral("mail_recipients"));
    book.hide();
  }
  {
    // The update dialog after "&Start", half-way through downloading the installer.
    CurrentUpdateInfo() = {"https://www.halvorn.de/products/ksv98/download/news.txt",
                           "https://www.halvorn.de/products/ksv98/download/ksv98_1234.exe", 1234, 915148800};
    // Nothing is downloaded: the news text, the status line and the progress bar are set by hand
    // below.
    UpdateDialog update(&window, {true, "https://www.halvorn.de", "", ""});
    update.findChild<QPlainTextEdit*>(ControlName(2659))
        ->setPlainText(QStringLiteral("Tessaro for Windows 98, build 1234, is available.\n\n"
                                      "- Archives of many small files are written faster.\n"
                                      "- The Decryption wizard remembers its last output folder.\n"));
    update.findChild<QLabel*>(ControlName(2189))
        ->setText(QStringLiteral("12288 Bytes of 20603 Bytes received at 4096 Bytes/Sec "));
    auto* bar = update.findChild<QProgressBar*>(ControlName(2190));
    // The bar counts in units of 1024 bytes to agree with the status line: 20603 / 1024 gives 20
    // for the range and 12288 / 1024 gives 12 for the position.
    bar->setRange(0, 20);
    bar->setValue(12);
    ok &= Save(&update, folder, QStringLiteral("updates"));
    update.hide();
    // The update details are shared by the whole program, so they are cleared again once the
    // picture is taken.
    CurrentUpdateInfo() = {};
  }
  {
    // Every tab of the Encryption, Decryption and Wipe settings over the start-up defaults.
    FilterSet filter;
    SettingsModel settings(&filter);
    // Without a startup context the model keeps its initial values, and the tabs are pictured with
    // those.
    if (const std::optional<StartupContext> context = ReadStartupContext()) settings.PrepareDefaults(nullptr, *context);
    const struct {
      const char* name;
      const char* caption;
      std::vector<SettingsTab> tabs;
    } settingsDialogs[] = {{"encryption", "Encryption Settings", EncryptionSettingsTabs(settings)},
                           {"decryption", "Decryption Settings", DecryptionSettingsTabs(settings)},
                           {"wipe", "Wipe Settings", WipeSettingsTabs(settings)},
                           {"login", "View Login Password", LoginSettingsTabs(settings)},
                           {"key_file", "Key File", KeyFileSettingsTabs(settings)}};
    for (const auto& [name, caption, tabs] : settingsDialogs) {
      SettingsDialog dialog(&window, QString::fromLatin1(caption), tabs, {});
      for (int tab = 0; tab < dialog.tabs()->count(); ++tab) {
        // Switching the tab destroys the current page and creates the next one, so the loop goes
        // through the pages one at a time.
        dialog.tabs()->setCurrentIndex(tab);
        // Named after the tab's text: "Se&ttings" -> "settings", "&Key File" -> "key_file".
        const QString tabName = dialog.tabs()->tabText(tab).remove(u'&').toLower().replace(u' ', u'_');
        // The dialog's own key is part of the name, so tabs with the same text in different
        // dialogs don't overwrite each other: "&Key File" under "encryption" gives
        // settings_encryption_key_file.png.
        ok &= Save(&dialog, folder, QStringLiteral("settings_%1_%2").arg(QLatin1String(name), tabName));
      }
      dialog.hide();
    }
  }
  for (const auto& [name, make] : dialogs) {
    std::unique_ptr<QWidget> dialog = make();
    ok &= Save(dialog.get(), folder, QString::fromLatin1(name));
    dialog->hide();
  }
  ok &= SaveSelectionDialogs(&window, folder);
  ok &= SaveTestVectorDialogs(&window, folder);
  // Save is local to this source file, so it is handed over as a callback.
  ok &= SaveViewDialogs(&window, folder, Save);
  return ok ? 0 : 1;
}
