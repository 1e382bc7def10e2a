// The GUI owner: boxes and dialogs asked from a worker thread are shown on the user-interface thread and
// the worker waits for the answer; progress texts and lines reach the owner's numbered controls.

#include "operations/ui/job_owner.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/confirmations.h"
#include "platform/errors.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/modal_answer_queue.h"
#include "tests/support/temp_dir.h"
#include "widgets/about_box.h"
#include "widgets/dialog_support.h"
#include "widgets/progress_list.h"

namespace tessaro::ui {
namespace {

// The length is given because the text has null characters inside it: 11 characters for the name,
// a null, 5 for the pattern and a null make 18. Built from the bare literal, the view would end at
// the first null and lose the pattern.
constexpr std::string_view kLogFilter("Log (*.log)\0*.log\0", 18);

// Members are initialised in the order they are declared, and that order matters: the application
// comes before the page, the page before the list that becomes its child, and both before the
// owner that is handed their pointers. The label and the list are children of page_, which deletes
// them, so neither is deleted here.
class GuiOwnerTest : public ::testing::Test {
 protected:
  // Gives the label the object name under which the owner looks for control 2187. The list already
  // exists by now, made by its member initialiser, and only has to join the layout.
  void SetUp() override {
    auto* layout = new QVBoxLayout(&page_);
    label_ = new QLabel(&page_);
    label_->setObjectName(ControlName(2187));
    layout->addWidget(label_);
    layout->addWidget(list_);
    page_.show();
  }

  // Runs `work` on a worker thread while this thread keeps handling events, as a job page does.
  template <class F>
  void OnWorker(F work) {
    // Atomic because the worker sets it while this thread polls it. The loop has to keep
    // processing events: a box asked for by the worker is shown on this thread while the worker
    // waits for its answer, so joining straight away would leave both waiting for each other.
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work();
      done = true;
    });
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 5);
    // The thread's lambda holds references to `work` and `done`, so the join must come before this
    // function returns.
    worker.join();
    test::Settle();
  }

  // The comma operator runs EnsureApplication() for its effect and then yields true; the flag
  // exists only to get that call made ahead of page_, since Qt needs an application object before
  // any QWidget.
  bool application_ = (test::EnsureApplication(), true);  // before any widget
  QWidget page_;
  QLabel* label_;
  ProgressList* list_ = new ProgressList(&page_, 2207);
  JobOwner owner_{&page_, list_};
};

TEST_F(GuiOwnerTest, AWorkerWaitsForTheWipeQuestion) {
  ItemWipeQuestion q;
  q.path = "/home/u/a.txt";
  int answer = -1;
  // The handler is set up before the worker starts, because the dialog opens, and blocks its
  // caller, inside OnWorker.
  test::WhenModal("dlg283", [this](QWidget* d) {
    EXPECT_EQ(d->parentWidget(), &page_) << "owned by the job page";
    // The click flips the check box before the Yes button closes the dialog. The flipped setting
    // must end up in the caller's `q`, which is checked after the worker has finished.
    d->findChild<QCheckBox*>("confirmCheck")->click();
    test::Click(d, "btnYes");
  });
  OnWorker([&] { answer = AskItemWipe(&owner_, q); });
  EXPECT_EQ(answer, 1);
  EXPECT_FALSE(q.confirmWipe) << "the worker reads the changed setting after the dialog closed";
}

TEST_F(GuiOwnerTest, EveryConfirmationReachesItsDialogFromAWorker) {
  // One row per question: the object name of the dialog to wait for, the button to press in it,
  // the call made on the worker and the number that call must return.
  struct Case {
    const char* dialog;
    const char* button;
    std::function<int()> ask;
    int expected;
  };
  OutputExistsQuestion out;
  out.outputPath = "/d/a.ksv98";
  out.facts.isArchive = true;
  OutputExistsAnswer outAnswer;
  ItemReplaceQuestion replace;
  FileOverwriteQuestion overwrite;
  CancelQuestion cancel;
  cancel.text = "Do you want to abort the current thread ?";
  cancel.confirmCancel = true;
  // The lambdas refer to the question objects above by reference, so those must outlive the loop
  // that runs them.
  const Case cases[] = {
      {"dlg284", "btnAdd", [&] { return AskOutputExists(&owner_, out, &outAnswer); }, 1},
      {"dlg254", "btnSkip", [&] { return AskItemReplace(&owner_, replace); }, 0},
      {"dlg231", "btnYes", [&] { return AskFileOverwrite(&owner_, overwrite); }, 1},
      {"dlg252", "btnYes", [&] { return AskCancel(&owner_, cancel); }, 1},
      {"dlg251", "btnNo", [&] { return AskQuestion(&owner_, "Confirm Folder Creation", "Create it ?"); }, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1, which no row expects, so an answer that was never stored cannot pass for a 0
    // or a 1.
    int answer = -1;
    test::WhenModal(c.dialog, [&](QWidget* d) {
      EXPECT_EQ(d->parentWidget(), &page_) << "owned by the job page";
      test::Click(d, c.button);
    });
    OnWorker([&] { answer = c.ask(); });
    EXPECT_EQ(answer, c.expected) << c.dialog;
  }
  // Only the first row passes outAnswer, so its value still stands after the other rows have run.
  EXPECT_EQ(outAnswer.choice, OutputChoice::Add);
}

TEST_F(GuiOwnerTest, BoxesFromAWorkerCarryTheirCaptionAndText) {
  struct Case {
    std::function<void()> show;
    QMessageBox::Icon icon;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {[&] { owner_.ShowError("encode()", "encode() : WriteFile() failed"); }, QMessageBox::Critical, "encode()",
       "encode() : WriteFile() failed"},
      {[&] { owner_.ShowInfo("Info", "Please enter an output filename !"); }, QMessageBox::Information, "Info",
       "Please enter an output filename !"},
  };
  for (const Case& c : cases) {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    test::WhenModal("", [&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      // Caption, text and icon are copied out while the box is still open; accept() then closes
      // it, which lets the worker's call return, and the comparisons are made afterwards in the
      // test body.
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      box->accept();
    });
    OnWorker(c.show);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(caption.toStdString(), c.caption);
    EXPECT_EQ(text.toStdString(), c.text);
  }
}

// The queue answers what a worker asks, in order, and records what was asked of whom.
TEST_F(GuiOwnerTest, QueuedAnswersReachAWorkerInOrder) {
  test::ModalAnswerQueue answers;
  // The three answers are queued in the same order as the worker's three calls below: message box,
  // question, file dialog.
  test::QueueAnswer({.button = QMessageBox::Cancel, .textContains = "Save changes"});
  test::ExpectQuestion("Create it", true);
  test::QueueFileDialogAnswer("/d/saved.log");
  Answer box = Answer::Yes;
  int question = -1;
  std::optional<std::string> saved;
  OnWorker([&] {
    box = owner_.Ask("Question", "Save changes ?", Buttons::OkCancel);
    question = AskQuestion(&owner_, "Confirm Folder Creation", "Create it ?");
    saved = owner_.AskSaveAs({"Save Logfile As", kLogFilter, "log", "/d/x.log"});
  });
  EXPECT_EQ(box, Answer::Cancel);
  EXPECT_EQ(question, 1);
  EXPECT_EQ(saved, "/d/saved.log");
  const std::vector<test::AskedModal>& asked = test::AskedModals();
  // An assertion that ends the test, because the lines below index the first three entries.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].kind, test::ModalKind::MessageBox);
  EXPECT_EQ(asked[0].icon, QMessageBox::Question);
  EXPECT_EQ(asked[1].kind, test::ModalKind::Question);
  EXPECT_EQ(asked[1].caption, QStringLiteral("Confirm Folder Creation"));
  EXPECT_EQ(asked[2].kind, test::ModalKind::FileDialog);
  EXPECT_TRUE(asked[2].file.save);
  EXPECT_EQ(asked[2].file.start, QStringLiteral("/d/x.log"));
  // Of the name and pattern pair in kLogFilter only the name becomes a Qt filter, as it already
  // carries the pattern in brackets.
  EXPECT_EQ(asked[2].file.nameFilters, QStringList{QStringLiteral("Log (*.log)")});
  for (const test::AskedModal& a : asked) EXPECT_EQ(a.owner, &page_) << a.caption.toStdString();
}

// A box no answer was queued for fails the test and counts as cancelled; so does an answer nobody used.
TEST_F(GuiOwnerTest, AnUnexpectedBoxOrAnUnusedAnswerFailsTheTest) {
  Answer answer = Answer::Yes;
  // Passes only if the block raises exactly one non-fatal failure containing the given text. This
  // macro catches failures of the current thread only, so Ask is called directly here and not
  // through OnWorker.
  EXPECT_NONFATAL_FAILURE(
      {
        test::ModalAnswerQueue answers;
        answer = owner_.Ask("Question", "Save changes ?", Buttons::YesNoCancel);
      },
      "unexpected message box \"Question\": \"Save changes ?\"");
  EXPECT_EQ(answer, Answer::Cancel);
  // Nothing asks for a box in this block, so the failure comes from the queue itself, when it goes
  // out of scope with its answer unused.
  EXPECT_NONFATAL_FAILURE(
      {
        test::ModalAnswerQueue answers;
        test::QueueAnswer({.textContains = "Keys do not match"});
      },
      "no message box asked for the queued answer \"Keys do not match\"");
}

// Without a queue the real save dialog opens in the folder of the destination that failed, its name filled in.
TEST_F(GuiOwnerTest, SaveAsOpensTheRealDialogOnTheFailedDestination) {
  test::TempDir dir;
  const std::string failed = dir.File("logs/ksv98.log");
  // Only the folder is created; the log file itself does not exist when the dialog opens on it.
  std::filesystem::create_directories(dir.File("logs"));
  test::WhenModal("saveAsDialog", [&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &page_);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(dir.File("logs")));
    EXPECT_EQ(dialog->selectedFiles().value(0), QString::fromStdString(failed));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("log"));
    // QFileDialog declares accept() protected while QDialog has it public, hence the cast. The
    // call is virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  std::optional<std::string> chosen;
  OnWorker([&] { chosen = owner_.AskSaveAs({"Save Logfile As", kLogFilter, "log", failed}); });
  EXPECT_EQ(chosen, failed);
}

// The About box names the product, its version with the build number and the build date.
TEST_F(GuiOwnerTest, AboutBoxShowsNameVersionAndBuildDate) {
  AboutBox box(&page_);
  EXPECT_EQ(box.objectName(), "dlg205");
  EXPECT_EQ(box.windowTitle().toStdString(), "About Tessaro for Windows 98");
  std::vector<std::string> labels;
  for (const QLabel* label : box.findChildren<QLabel*>()) {
    // Labels without text are skipped, so that the indexes below count only the visible texts, in
    // the order the box created its labels.
    if (!label->text().isEmpty()) labels.push_back(label->text().toStdString());
  }
  ASSERT_GE(labels.size(), 4u);
  EXPECT_EQ(labels[0], "Tessaro for Windows 98");
  EXPECT_EQ(labels[1], "Version: 1.0.0007");
  EXPECT_EQ(labels[2], "Build Date: Sat Jun 20 15:31:23 1998");
  EXPECT_EQ(box.findChild<QLabel*>("aboutVersion")->text().toStdString(), "Version: 1.0.0007");
  EXPECT_EQ(box.findChild<QLabel*>("aboutBuildDate")->text().toStdString(), "Build Date: Sat Jun 20 15:31:23 1998");
  std::vector<std::string> buttons;
  for (const QPushButton* button : box.findChildren<QPushButton*>()) buttons.push_back(button->text().toStdString());
  EXPECT_EQ(buttons, (std::vector<std::string>{"&Web Page", "OK"}));
}

TEST_F(GuiOwnerTest, QuestionsWithThreeButtonsGiveCancelOnEscape) {
  Answer answer = Answer::Yes;
  // reject() closes the box without a button being clicked, and Ask must still report that as
  // Cancel. `answer` starts at Yes so that the change shows.
  test::WhenModal("", [](QWidget* w) { qobject_cast<QMessageBox*>(w)->reject(); });
  OnWorker([&] { answer = owner_.Ask("Question", "Save changes ?", Buttons::YesNoCancel); });
  EXPECT_EQ(answer, Answer::Cancel);
}

TEST_F(GuiOwnerTest, ProgressTextsAndLinesReachTheNumberedControls) {
  OnWorker([&] {
    owner_.SetControlText(2187, " Output file: /d/a.ksv98 ");
    owner_.SetControlText(4711, "no such control: ignored");
    // Three lines are appended and the last one is then replaced, so the list must end with three
    // rows, not four.
    for (const char* line : {"first", "second", "third"}) owner_.AppendProgressLine(line);
    owner_.ReplaceLastProgressLine("third, done");
  });
  // Texts and lines come in batches, at the next tick.
  ASSERT_TRUE(test::WaitUntil([&] { return label_->text() == " Output file: /d/a.ksv98 "; }));
  const QAbstractItemModel* lines = list_->model();
  ASSERT_TRUE(test::WaitUntil([&] { return lines->rowCount() == 3; }));
  test::Settle();
  EXPECT_EQ(lines->index(0, 0).data().toString(), "first");
  EXPECT_EQ(lines->index(2, 0).data().toString(), "third, done") << "the last line is replaced in place";
  EXPECT_EQ(list_->currentIndex().row(), 2) << "the newest line is current";
}

TEST_F(GuiOwnerTest, AWorkersTextsShowTheLatestInBatchesAndTheWindowsOwnAtOnce) {
  auto* filesLeft = new QLineEdit(&page_);
  filesLeft->setObjectName(ControlName(2188));
  int shown = 0;
  // textChanged fires only when the text really differs. The 5000 texts below all differ, so
  // showing them one by one would count 5000 changes.
  QObject::connect(filesLeft, &QLineEdit::textChanged, [&] { ++shown; });
  // A text for every file of a large job: the control ends with the last one, without laying out
  // each one on the way.
  OnWorker([&] {
    for (int i = 1; i <= 5000; ++i) owner_.SetControlText(2188, std::to_string(i) + " file(s) left ");
  });
  ASSERT_TRUE(test::WaitUntil([&] { return filesLeft->text() == "5000 file(s) left "; }));
  EXPECT_LT(shown, 100) << "texts from a worker are shown in batches, not one by one";

  // The window's own thread sets a text at once; one a worker left waiting shows at the next tick, or
  // at once when flushed (the job page does so at the job's end, before its closing texts).
  owner_.SetControlText(2188, "from the window");
  EXPECT_EQ(filesLeft->text(), "from the window");
  // A plain thread and join instead of OnWorker, which would process events and so let the tick
  // show the text. Here no event runs between the worker's call and the flush. It also requires
  // that SetControlText does not wait for this thread, which is blocked in the join.
  std::thread([&] { owner_.SetControlText(2188, "left by the worker"); }).join();
  EXPECT_EQ(filesLeft->text(), "from the window");
  owner_.FlushControlTexts();
  EXPECT_EQ(filesLeft->text(), "left by the worker");
}

TEST_F(GuiOwnerTest, PumpMessagesDispatchesUnlessAnAbortIsRequested) {
  for (bool abort : {false, true}) {
    AbortRequested = abort;
    bool ran = false;
    // A zero timer fires only when events are dispatched, so `ran` tells whether PumpMessages did
    // so.
    QTimer::singleShot(0, [&] { ran = true; });
    owner_.PumpMessages();
    EXPECT_EQ(ran, !abort);
    // The flag is global and must not stay set for later tests. Settling here also lets a timer
    // that PumpMessages left pending fire while `ran`, which it writes by reference, is still in
    // scope.
    AbortRequested = false;
    test::Settle();
  }
}

}  // namespace
}  // namespace tessaro::ui
