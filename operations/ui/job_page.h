#pragma once
// The job page shared by the encryption, decryption and wipe jobs: the last step of each wizard. On
// opening it writes the job's summary, starts the worker on a thread of its own at the "Thread Level"
// priority (WorkerRun), shows the progress every second and the worker's lines in batches (ProgressList),
// lets the user abort (after the Confirm Cancel question), and writes the closing summary when the
// worker is done; "&Abort" then reads "OK" and closes the page.
//
// A job plugs in with a JobPageSpec: its texts and settings, its summary lines and its worker, an
// engine function that talks to the page only through the owner it is given (the page's JobOwner:
// boxes, the confirmation dialogs, the numbered controls and the list box 2207). The worker runs on
// its own thread; dialogs it asks for appear over the page while it waits for the answer.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/tessaro_dialog.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tessaro {
struct LogWorkFile;
class UiSink;
}  // namespace tessaro

namespace tessaro::ui {

class JobOwner;
class ProgressList;
class WorkerRun;

// What the worker is given.
struct JobRun {
  UiSink* owner = nullptr;  // the page's owner (a ConfirmationOwner too)
  uint32_t threadNumber = 0;
  LogWorkFile* log = nullptr;
  uint32_t loggingLevel = 0;
};

// A line of the opening summary: added to the list box and, at logging level 1 or more, to the log.
struct JobSummaryLine {
  std::string text;
  int control = 0;     // also shown in this numbered control
  bool toList = true;  // false: not in the list box
  bool toLog = true;   // false: not in the log
};

struct JobPageSpec {
  int dialogId = 210;
  QString title;
  int helpTopic = 0;
  QString abortText = QStringLiteral("&Abort");
  bool mailButton = false;  // "&Mail" (2947): shown, and disabled while mail cannot be sent
  // Opens the mail dialog over the page; "&Mail" is enabled once the job has ended when it is set.
  std::function<void(QWidget* page)> mail;
  uint32_t loggingLevel = 0;
  uint32_t threadLevel = 1;
  // The job's running "Confirm Cancel" (null: the abort is never asked); the question may switch it off.
  uint32_t* confirmCancel = nullptr;
  LogWorkFile* log = nullptr;  // the program log
  uint64_t totalBytes = 0;     // the selection's size, T of the progress texts
  std::vector<JobSummaryLine> summary;
  // Runs on the worker thread: 1 success, 0 failure or abort with LastErrorCode.
  std::function<int(const JobRun&)> worker;
  // Optional: run on opening (false closes the page at once, without a job) and on closing.
  std::function<bool(UiSink* owner)> open;
  std::function<void(UiSink* owner)> close;
};

// "Wipe on success: %s, wipe passes: %d, last zeros: %s " of a job that wipes its inputs when asked.
std::string WipeOnSuccessLine(uint32_t wipeOnSuccess, uint32_t passes, uint32_t zeros);
// The summary's "Logfile: %s, Loglevel: %d" line and the page's " Logfile: %s " (2201).
void AddLogFileLines(std::vector<JobSummaryLine>& summary, const std::string& logPath, uint32_t loggingLevel);


// The progress bar's divisor for a selection of `totalBytes`: 1 up to 65,535 bytes, else T / 65535 + 1.
uint32_t ProgressDivisorOf(uint64_t totalBytes);

class JobPage : public TessaroDialog {
  Q_OBJECT
 public:
  JobPage(QWidget* owner, JobPageSpec spec);
  ~JobPage() override;

  bool running() const;
  uint32_t elapsedSeconds() const { return elapsed_; }
  uint32_t threadNumber() const { return threadNumber_; }
  UiSink* owner() const;

  // Escape and the window's close button: the page's Abort.
  void reject() override { AbortOrClose(); }

 protected:
  void FillContextMenu(QMenu* menu) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Open();
  void Start();
  void OnProgressTick();
  void OnEnded(int exitCode);
  void ClosingSummary();
  void AbortOrClose();
  void OpenMail();
  // Adds a line to the list box and, at logging level 1 or more, to the log.
  void AddLine(const std::string& line, bool toList = true, bool toLog = true);
  void SetControl(int id, const std::string& text);

  JobPageSpec spec_;
  ProgressList* list_;
  std::unique_ptr<JobOwner> owner_;
  JobRun jobRun_;  // filled before the worker is released
  std::unique_ptr<WorkerRun> run_;  // after what the worker uses: it ends the worker first
  QProgressBar* bar_;
  QPushButton* abort_;
  QPushButton* mail_ = nullptr;
  QTimer* progressTimer_;
  uint32_t divisor_ = 1;
  uint32_t elapsed_ = 0;
  uint32_t threadNumber_ = 0;
  bool opened_ = false;
  int result_ = 0;
};

// Shows the page modally; its result: 1 when the job succeeded, 0 otherwise.
int RunJobPage(QWidget* owner, JobPageSpec spec);

}  // namespace tessaro::ui
