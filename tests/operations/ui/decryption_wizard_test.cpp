// The decryption wizard driven as a user would, from the main window's button to the job page's "OK",
// over archives that tessaro-cli wrote: the restored tree in every restore mode, entries removed in
// step 2, a wrong key and the retry from step 3.

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "archive/ui/archive_contents_model.h"
#include "operations/ui/decryption_wizard.h"
#include "operations/ui/decryption_wizard_steps.h"
#include "platform/job_state.h"
#include "selection/ui/file_list_model.h"
#include "selection/ui/file_list_panel.h"
#include "selection/ui/item_view_stack.h"
#include "settings/settings_model.h"
#include "settings/settings_record.h"
#include "shell/decryption_wizard_launch.h"
#include "shell/encryption_wizard_launch.h"
#include "shell/main_window.h"
#include "tests/cli/cli_runner.h"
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
using test::WhenModal;

// Drives the wizard's chain of modal dialogs with nested callbacks: the handler for a dialog is
// registered with WhenModal before the click that opens it, because that click returns only once
// the dialog and those it leads to are done. Results found inside the callbacks go into locals
// captured by reference and are mostly checked after RunFromMainWindow returns. The fixture writes
// two source files and an archive of them, and its helpers work one step each. The wizard reads
// process-wide settings and shared counters, so SetUp resets the decryption settings before each
// test. Dialogs and controls are found by number through their object names.
constexpr const char* kKey = "Seven7";  // short enough for every cipher

// Every file below `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> files;
  // recursive_directory_iterator throws on a missing folder, so that case gives an empty map. A
  // missing folder and an empty one therefore look the same here; a test that cares must ask
  // fs::exists itself.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders are skipped, so an empty folder left behind does not show in the result.
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = test::ReadFile(entry.path().string());
  }
  return files;
}

// The texts of column `column` of a view's model.
std::vector<std::string> Column(const QAbstractItemModel* model, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < model->rowCount(); ++row)
    texts.push_back(model->index(row, column).data().toString().toStdString());
  // Sorted so that callers can compare with a fixed list whatever order the view has; duplicates
  // are kept.
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Waits for the page's "OK", keeps its list box lines and closes it.
std::vector<std::string> CloseWhenDone(QWidget* page) {
  auto* button = Find<QPushButton>(page, ControlName(2998));
  // The job has ended when the button's text turns to "OK". A timeout is recorded as a failure,
  // but the function goes on and still clicks, so that the modal page does not stay open.
  EXPECT_TRUE(test::WaitUntil([button] { return button->text() == QStringLiteral("OK"); }));
  std::vector<std::string> lines;
  const QAbstractItemModel* list = Find<QListView>(page, ControlName(2207))->model();
  // The lines are copied before the click below, which closes the page that owns the list.
  for (int i = 0; i < list->rowCount(); ++i) lines.push_back(list->index(i, 0).data().toString().toStdString());
  button->click();
  return lines;
}

// Matches `part` anywhere in a line, so whatever else the line holds does not matter.
bool HasLine(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Gives each test a temporary folder with x.txt (5000 bytes) and y.bin (70000 bytes) and an
// archive of both made with kKey. The expected texts rest on these sizes: 75000 bytes for both
// files, 70000 once x.txt is removed.
class DecryptionWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    fs::create_directories(dir_.File("tmp"));
    Settings& settings = RunningSettings();
    // RunningSettings is shared by the whole process; starting from a default record keeps one
    // test's choices, such as the restore mode, out of the next.
    settings.decryption = DecryptionSettings();
    settings.decryption.temporaryFolder = dir_.File("tmp");
    settings.decryption.listFile = dir_.File("KSV98.DEC");
    settings.decryption.loadList = 0;
    // Only named here, not created: a test that restores into it must either expect the "does not
    // exist" question or create the folder first.
    settings.decryption.outputFolder = dir_.File("out");
    settings.decryption.confirmCancel = 0;
    settings.decryption.loggingLevel = 2;
    x_ = dir_.Write("src/data/a/x.txt", test::TextBytes(5000));
    y_ = dir_.Write("src/data/b/y.bin", test::RandomBytes(70000, 3));
    // Must follow the two writes above, as the command line reads the files now. Passing the
    // folder rather than the files makes "a/x.txt" and "b/y.bin" the paths below the source.
    archive_ = Encrypt("data.ksv98", {dir_.File("src/data")});
    handlers_[kCmdDecryptionWizard] = [this](QWidget* owner) { LaunchDecryptionWizard(owner, lists_); };
  }

  // Writes an archive with tessaro-cli and kKey and returns its full path. `cipher` holds extra
  // options, placed before the inputs; left empty, the command line's default cipher applies. A
  // failed run is recorded as a test failure, but the path is returned all the same.
  std::string Encrypt(const std::string& name, const std::vector<std::string>& inputs,
                      const std::vector<std::string>& cipher = {}) {
    const std::string archive = dir_.File(name);
    std::vector<std::string> args{"encrypt", "--archive", archive, "--key", kKey, "-q"};
    args.insert(args.end(), cipher.begin(), cipher.end());
    args.insert(args.end(), inputs.begin(), inputs.end());
    const test::CliRun run = test::RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return archive;
  }

  // Opens the wizard with the main window's button; `step1` drives step 1 and ends by leaving it.
  void RunFromMainWindow(const std::function<void(QWidget* step1)>& step1) {
    MainWindow window(handlers_);
    window.BuildPages(-1);
    window.show();
    test::Settle();
    // Registered before the click, which runs the whole wizard and returns when it has closed.
    // That is why `step1` may safely use the caller's locals by reference.
    WhenModal(QStringLiteral("dlg211"), step1);
    Click(&window, ControlName(kCmdDecryptionWizard));
    test::Settle();
  }

  // Step 1 with `archives` dropped and every row selected, then "&Next >>".
  static void SelectAll(QWidget* step1, const std::vector<std::string>& dropped) {
    // Leaves pressing "&Next >>" to the caller, who has to register the handler for step 2 first.
    auto* panel = step1->findChild<FileListPanel*>();
    QList<QUrl> urls;
    for (const std::string& path : dropped) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    panel->AddUrls(urls);
    // Brings the added rows into the model now; selectAll marks only rows that are already there.
    panel->model()->Flush();
    panel->view()->current()->selectAll();
  }

  static ItemViewStack* EntryList(QWidget* step2) {
    auto* view = Find<ItemViewStack>(step2, ControlName(2061));
    EXPECT_NE(view, nullptr);
    return view;
  }

  // Waits in step 2 until `rows` entries are listed.
  static bool Listed(QWidget* step2, int rows) {
    ItemViewStack* view = EntryList(step2);
    // Two waits of up to five seconds each: the row count can be reached while the step is still
    // busy, and the tests go on to change the list. False means that one of them timed out.
    return test::WaitUntil([view, rows] { return view->details()->model()->rowCount() == rows; }, 5000) &&
           test::WaitUntil([step2] { return !static_cast<DecryptionOutputStep*>(step2)->busy(); }, 5000);
  }

  static void ChooseRestoreMode(QWidget* step2, int mode) {
    auto* box = Find<QComboBox>(step2, ControlName(2220));
    box->setCurrentIndex(mode);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand to make the step react.
    emit box->activated(mode);
  }

  // Step 3: types `key` and presses "Fi&nal >>"; `onPage` handles the job page.
  static void TypeKeyAndRun(QWidget* step3, const char* key, const std::function<void(QWidget*)>& onPage) {
    auto* field = Find<QLineEdit>(step3, ControlName(2300));
    // Keystrokes add to what the field holds, so it is emptied first.
    field->clear();
    QTest::keyClicks(field, QString::fromLatin1(key));
    WhenModal(QStringLiteral("dlg214"), onPage);
    Click(step3, ControlName(2993));
  }

  test::ModalAnswerQueue answers_;  // a box no test expects fails the test
  test::TempDir dir_;
  WizardLists lists_;
  CommandHandlers handlers_;
  std::string x_, y_, archive_;
};

// One restore mode, given as its index in step 2's combo box, with what it should show and write.
// `restored` must name x.txt first and y.bin second, because the test pairs the entries with the
// contents by position; it stays empty for mode 3, which does not write below the output folder.
struct RestoreCase {
  int mode;
  std::vector<std::string> shownNames;  // the Name column, sorted; "@" stands for the sources' folder
  std::vector<std::string> restored;    // below the output folder ("@" as above), or at the stored path
};

// Adds the parameter to the shared fixture, which itself stays a plain one so that the other tests
// can use it with TEST_F.
class RestoreModeTest : public DecryptionWizardTest, public ::testing::WithParamInterface<RestoreCase> {};

// Runs one full decryption per mode and compares both the names step 2 shows and the files on
// disk.
TEST_P(RestoreModeTest, RestoresTheTreeTheModeAsksFor) {
  const RestoreCase& c = GetParam();
  const std::string plain = dir_.Write("plain.txt", "not encrypted");
  // Dropping the leading slash turns "/tmp/t/src/data" into "tmp/t/src/data", the form that can
  // stand below the output folder. Mode 3's "/@/a/x.txt" puts the slash back and so gives the full
  // original path.
  const std::string sources = dir_.File("src/data").substr(1);  // the stored path less its root
  auto expand = [&](std::vector<std::string> names) {
    for (std::string& name : names) {
      // Replaces the first "@" only; names without one pass through unchanged, as in modes 0 and
      // 2.
      if (const size_t at = name.find('@'); at != std::string::npos) name.replace(at, 1, sources);
    }
    return names;
  };
  // Read before the removal below, since in mode 3 the sources are gone until the job writes them
  // again.
  const std::string x = test::ReadFile(x_), y = test::ReadFile(y_);
  // Without the removal, the later comparison would succeed on the untouched sources even if
  // nothing had been restored.
  if (c.mode == 3) {
    fs::remove(x_);  // restored to where they were
    fs::remove(y_);
  }
  std::vector<std::string> names, pageLines;
  bool folderAsked = false;
  RunFromMainWindow([&](QWidget* step1) {
    auto* panel = step1->findChild<FileListPanel*>();
    panel->AddUrls({QUrl::fromLocalFile(QString::fromStdString(archive_)), QUrl::fromLocalFile(QString::fromStdString(plain))});
    panel->model()->Flush();
    EXPECT_EQ(panel->model()->rowCount(), 1) << "the plain file is not listed";
    EXPECT_FALSE(Find<QPushButton>(step1, ControlName(2993))->isEnabled()) << "no row selected yet";
    panel->view()->SelectRow(0);
    EXPECT_TRUE(Find<QPushButton>(step1, ControlName(2993))->isEnabled());
    WhenModal(QStringLiteral("dlg212"), [&](QWidget* step2) {
      ASSERT_TRUE(Listed(step2, 2));
      ChooseRestoreMode(step2, c.mode);
      // Read after the mode is chosen, because the Name column follows it: "a/x.txt" in mode 0
      // becomes "x.txt" in mode 2.
      names = Column(EntryList(step2)->details()->model(), ArchiveContentsModel::kName);
      EXPECT_EQ(Find<QLineEdit>(step2, ControlName(2361))->isEnabled(), c.mode != 3);
      // The output folder does not exist yet, so leaving the step asks whether to create it, and
      // the answer is yes. Mode 3 does not use the folder, so no question is queued and one that
      // came would fail the test.
      if (c.mode != 3) {
        folderAsked = true;
        test::ExpectQuestion(QStringLiteral("does not exist"), true);
      }
      WhenModal(QStringLiteral("dlg213"), [&](QWidget* step3) {
        // The length comes from the archive's cipher: 56 bytes for the command line's default,
        // against 8 for the DES archive in the last test.
        EXPECT_EQ(Find<QLabel>(step3, ControlName(2204))->text(), QStringLiteral("Key Length: 56 Bytes"));
        TypeKeyAndRun(step3, kKey, [&](QWidget* page) { pageLines = CloseWhenDone(page); });
      });
      Click(step2, ControlName(2993));
    });
    Click(step1, ControlName(2993));
  });
  EXPECT_EQ(names, expand(c.shownNames));
  EXPECT_TRUE(HasLine(pageLines, "Decryption of 2 files, 75000 bytes ...")) << ::testing::PrintToString(pageLines);
  EXPECT_TRUE(HasLine(pageLines, "successfully completed !")) << ::testing::PrintToString(pageLines);
  if (c.mode == 3) {
    EXPECT_EQ(test::ReadFile(x_), x);
    EXPECT_EQ(test::ReadFile(y_), y);
    EXPECT_FALSE(fs::exists(dir_.File("out")));
  } else {
    EXPECT_TRUE(folderAsked);
    const std::map<std::string, std::string> tree = Tree(dir_.File("out"));
    const std::vector<std::string> restored = expand(c.restored);
    // Exactly two files, so a stray extra file fails here even when both expected ones are right.
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.at(restored[0]), x);
    EXPECT_EQ(tree.at(restored[1]), y);
  }
  EXPECT_TRUE(fs::is_empty(dir_.File("tmp")));
  EXPECT_TRUE(fs::exists(archive_)) << "no wipe was asked for";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RestoreModeTest,
    ::testing::Values(RestoreCase{0, {"a/x.txt", "b/y.bin"}, {"a/x.txt", "b/y.bin"}},
                      RestoreCase{1, {"@/a/x.txt", "@/b/y.bin"}, {"@/a/x.txt", "@/b/y.bin"}},
                      RestoreCase{2, {"x.txt", "y.bin"}, {"x.txt", "y.bin"}},
                      RestoreCase{3, {"/@/a/x.txt", "/@/b/y.bin"}, {}}));

// Runs the wizard twice: first to check the list, the counters and the buttons while entries are
// removed, then to decrypt what is left.
TEST_F(DecryptionWizardTest, EntriesRemovedInStepTwoAreLeftOut) {
  // Holds x.txt alone, so step 2 lists 2 + 1 = 3 entries from two archives with different ciphers.
  const std::string second = Encrypt("second.ksv98", {dir_.File("src/data/a")}, {"--algorithm", "des"});
  bool emptyDisablesNext = false;
  RunFromMainWindow([&](QWidget* step1) {
    SelectAll(step1, {archive_, second});
    WhenModal(QStringLiteral("dlg212"), [&](QWidget* step2) {
      ASSERT_TRUE(Listed(step2, 3));
      auto* step = static_cast<DecryptionOutputStep*>(step2);
      ItemViewStack* view = EntryList(step2);
      // Delete on the marked rows: both x.txt entries go.
      const QAbstractItemModel* model = view->details()->model();
      view->selectionModel()->clearSelection();
      for (int row = 0; row < model->rowCount(); ++row) {
        // Comparing the end of the name finds x.txt whether or not the restore mode shows a folder
        // in front of it.
        if (model->index(row, 0).data().toString().endsWith(QStringLiteral("x.txt")))
          view->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
      view->details()->setFocus();
      QTest::keyClick(view->details(), Qt::Key_Delete);
      ASSERT_EQ(model->rowCount(), 1);
      // The counter is shared between the steps: here it counts the remaining entry, and back in
      // step 1 the two selected archives.
      EXPECT_EQ(SelectedFileCount.load(), 1u);
      EXPECT_EQ(Find<QLabel>(step2, ControlName(2189))->text(), QStringLiteral("70000 bytes "));
      WhenModal(QStringLiteral("dlg213"), [&](QWidget* step3) {
        // Back to step 2, where removing what is left disables "&Next >>".
        Click(step3, ControlName(2992));
      });
      // Answering yes creates the output folder. The second run below depends on this: it queues
      // no answer, so the question must not come again.
      test::ExpectQuestion(QStringLiteral("does not exist"), true);
      Click(step2, ControlName(2993));
      // With no row marked, removing the "Not Marked" entries takes every row that is left.
      view->selectionModel()->clearSelection();
      step->RemoveEntries(false);  // "Not Marked": the one left
      // Has to be read while step 2 is still open, hence the flag that is checked after the wizard
      // has closed.
      emptyDisablesNext = model->rowCount() == 0 && !Find<QPushButton>(step2, ControlName(2993))->isEnabled();
      Click(step2, ControlName(2992));
    });
    Click(step1, ControlName(2993));
    // Step 1 shows its own counts again.
    EXPECT_EQ(SelectedFileCount.load(), 2u);
    Click(step1, ControlName(2998));
  });
  EXPECT_TRUE(emptyDisablesNext);

  // Once more, to the end, with x.txt removed: only y.bin is restored.
  std::vector<std::string> lines;
  RunFromMainWindow([&](QWidget* step1) {
    SelectAll(step1, {archive_});
    WhenModal(QStringLiteral("dlg212"), [&](QWidget* step2) {
      ASSERT_TRUE(Listed(step2, 2));
      ChooseRestoreMode(step2, 2);
      ItemViewStack* view = EntryList(step2);
      const QAbstractItemModel* model = view->details()->model();
      // The order of the two entries is not assumed. Mode 2 shows bare names, so an exact
      // comparison works, and if row 0 is not x.txt then row 1 is.
      const int row = model->index(0, 0).data().toString() == QStringLiteral("x.txt") ? 0 : 1;
      view->SelectRow(row);
      static_cast<DecryptionOutputStep*>(step2)->RemoveEntries(true);
      WhenModal(QStringLiteral("dlg213"), [&](QWidget* step3) {
        TypeKeyAndRun(step3, kKey, [&](QWidget* page) { lines = CloseWhenDone(page); });
      });
      Click(step2, ControlName(2993));
    });
    Click(step1, ControlName(2993));
  });
  EXPECT_TRUE(HasLine(lines, "Decryption of 1 files, 70000 bytes ...")) << ::testing::PrintToString(lines);
  const std::map<std::string, std::string> tree = Tree(dir_.File("out"));
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree.at("y.bin"), test::ReadFile(y_));
}

// Fails one job with a wrong key, then runs a second one from the same step 3 without leaving the
// wizard.
TEST_F(DecryptionWizardTest, AWrongKeyFailsOnceLeavesNothingAndTheRightKeyThenWorks) {
  // Created beforehand so that no folder question comes up and the decoder's message is the one
  // box to answer.
  fs::create_directories(dir_.File("out"));
  bool emptyAfterWrongKey = false, tempEmptyAfterWrongKey = false, steppedBack = false;
  QWidget* firstStep3 = nullptr;
  std::vector<std::string> wrongLines, rightLines;
  RunFromMainWindow([&](QWidget* step1) {
    SelectAll(step1, {archive_});
    WhenModal(QStringLiteral("dlg212"), [&](QWidget* step2) {
      ASSERT_TRUE(Listed(step2, 2));
      ChooseRestoreMode(step2, 2);
      WhenModal(QStringLiteral("dlg213"), [&](QWidget* step3) {
        test::QueueAnswer({});  // the decoder's one failure message
        firstStep3 = step3;
        TypeKeyAndRun(step3, "not the key", [&](QWidget* page) {
          wrongLines = CloseWhenDone(page);
          // The page closed: step 3 shows again, its key field empty.
          WhenModal(QStringLiteral("dlg213"), [&](QWidget* again) {
            // The pointers are only compared: the same dialog object must come back, not a new
            // step 3.
            steppedBack = again == firstStep3;
            // Checked here, before the second job starts, because that job fills the output
            // folder. The temporary folder is looked at now for the same reason.
            emptyAfterWrongKey = Tree(dir_.File("out")).empty();
            tempEmptyAfterWrongKey = fs::is_empty(dir_.File("tmp"));
            EXPECT_TRUE(Find<QLineEdit>(again, ControlName(2300))->text().isEmpty());
            TypeKeyAndRun(again, kKey, [&](QWidget* page2) { rightLines = CloseWhenDone(page2); });
          });
        });
      });
      Click(step2, ControlName(2993));
    });
    Click(step1, ControlName(2993));
  });
  EXPECT_TRUE(steppedBack);
  EXPECT_TRUE(emptyAfterWrongKey);
  EXPECT_TRUE(tempEmptyAfterWrongKey);
  const auto boxes = std::count_if(test::AskedModals().begin(), test::AskedModals().end(),
                                   [](const test::AskedModal& m) { return m.kind == test::ModalKind::MessageBox; });
  // The archive has two entries, yet one box is expected: the failure is reported once for the
  // job, not once per entry.
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(HasLine(wrongLines, "failed with errno")) << ::testing::PrintToString(wrongLines);
  EXPECT_FALSE(HasLine(wrongLines, "successfully completed !"));
  // The second page counts the same entries as the first.
  EXPECT_TRUE(HasLine(rightLines, "Decryption of 2 files, 75000 bytes ...")) << ::testing::PrintToString(rightLines);
  EXPECT_TRUE(HasLine(rightLines, "successfully completed !"));
  const std::map<std::string, std::string> tree = Tree(dir_.File("out"));
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree.at("x.txt"), test::ReadFile(x_));
  EXPECT_EQ(tree.at("y.bin"), test::ReadFile(y_));
}

// Lists two archives and activates one row, which must open step 2 without "&Next >>" and with
// that archive's entry alone. If both archives were taken, step 2 would list three entries and the
// wait for one would fail.
TEST_F(DecryptionWizardTest, DoubleClickingARowTakesThatFileAlone) {
  const std::string des = Encrypt("des.ksv98", {dir_.File("src/data/a")}, {"--algorithm", "des", "--mode", "ecb"});
  std::string keyLength, description;
  int listed = -1;
  RunFromMainWindow([&](QWidget* step1) {
    auto* panel = step1->findChild<FileListPanel*>();
    panel->AddUrls({QUrl::fromLocalFile(QString::fromStdString(archive_)), QUrl::fromLocalFile(QString::fromStdString(des))});
    panel->model()->Flush();
    int desRow = -1;
    for (int row = 0; row < panel->model()->rowCount(); ++row) {
      // The row is looked up by path, since the list need not keep the order in which the files
      // were added.
      if (panel->model()->NodeAt(row)->szPath == des) desRow = row;
    }
    ASSERT_GE(desRow, 0);
    WhenModal(QStringLiteral("dlg212"), [&](QWidget* step2) {
      ASSERT_TRUE(Listed(step2, 1));
      listed = EntryList(step2)->details()->model()->rowCount();
      test::ExpectQuestion(QStringLiteral("does not exist"), false);  // stays on step 2
      Click(step2, ControlName(2993));
      // After the refused question the folder is made by hand, so the second "&Next >>" goes
      // straight to step 3.
      fs::create_directories(dir_.File("out"));
      WhenModal(QStringLiteral("dlg213"), [&](QWidget* step3) {
        keyLength = Find<QLabel>(step3, ControlName(2204))->text().toStdString();
        description = Find<QComboBox>(step3, ControlName(2213))->currentText().toStdString();
        // Cancel in step 3 ends the whole wizard: no click on step 2 or step 1 follows, and
        // nothing is decrypted.
        Click(step3, ControlName(2998));
      });
      Click(step2, ControlName(2993));
    });
    // Sends the view's own signal in place of a real double click; the handler for step 2 has to
    // be registered by then.
    emit panel->view()->rowActivated(desRow);
  });
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(keyLength, "Key Length: 8 Bytes");
  EXPECT_EQ(description, "DES I");
}

}  // namespace
}  // namespace tessaro::ui
