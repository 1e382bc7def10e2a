/*
 * Runs one job behind a modal page, from the opening summary to the closing one. Showing the page
 * queues Open, which resets the counters and writes the summary, then queues Start, which creates
 * the worker, fills jobRun_ and releases it. While it runs, OnProgressTick samples the shared
 * ProcessedByteCount for the texts and the bar. OnEnded turns the Abort button into OK, and
 * AbortOrClose then closes the page with the job's result.
 */
#include "operations/ui/job_page.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "log/log_file.h"
#include "operations/ui/job_owner.h"
#include "platform/errors.h"
#include "platform/job_controls.h"
#include "platform/job_state.h"
#include "platform/report.h"
#include "resources/messages.h"
#include "widgets/dialog_support.h"
#include "widgets/progress_list.h"
#include "widgets/worker_run.h"

namespace tessaro::ui {
namespace {

constexpr int kProgressInterval = 1000;  // ms
constexpr int kPollInterval = 100;       // ms: how soon the end of the worker shows
constexpr uint64_t kBarRange = 65535;
constexpr std::string_view kPoll = "OnTimerThread()";

// ControlName turns these numbers into object names, and SetControl finds the labels by them, so a
// number must stay unique on the page.
enum Control : int {
  kInputLine = kInputFileControl,
  kOutputLine = kOutputFileControl,
  kFilesLeft = kFileCountControl,
  kBytesLeft = kByteCountControl,
  kBar = 2190,
  kBytesDone = 2191,
  kElapsed = 2193,
  kThroughput = 2195,
  kLogLine = 2201,
  kJobLine1 = 2202,
  kJobLine2 = kDetailControl,
  kList = 2207,
  kMail = 2947,
  kAbort = 2998,
};

std::string Bytes(uint64_t n) { return std::to_string(n); }

// Hours are not wrapped into days: 3725 s gives 01:02:05 and 90000 s gives 25:00:00.
std::string ElapsedText(uint32_t s) {
  return FormatText("Time: %02d:%02d:%02d elapsed ", {Arg(s / 3600), Arg(s / 60 % 60), Arg(s % 60)});
}

// The average since the start, not the current rate. The divisor is at least 1, so 5000 bytes in a
// job that ends before the first tick show as 5000 bytes/s.
std::string ThroughputText(uint64_t processed, uint32_t seconds) {
  return FormatText("Throughput: %lu bytes/s ", {Arg(processed / std::max<uint32_t>(seconds, 1))});
}

QLabel* NewLabel(QWidget* parent, int id) { return Numbered(new QLabel(parent), id); }

}  // namespace

std::string WipeOnSuccessLine(uint32_t wipeOnSuccess, uint32_t passes, uint32_t zeros) {
  const auto yesNo = [](uint32_t flag) { return flag ? "Yes" : "No"; };
  return FormatText("Wipe on success: %s, wipe passes: %d, last zeros: %s ",
                    {Arg(yesNo(wipeOnSuccess)), Arg(passes), Arg(yesNo(zeros))});
}

void AddLogFileLines(std::vector<JobSummaryLine>& summary, const std::string& logPath, uint32_t loggingLevel) {
  summary.push_back({FormatText("Logfile: %s, Loglevel: %d", {Arg(logPath), Arg(loggingLevel)})});
  summary.push_back({FormatText(" Logfile: %s ", {Arg(logPath)}), 2201, false, false});
}

// Adding 1 rounds the divisor up so that total / divisor fits the bar: 200000 bytes give 200000 /
// 65535 + 1 = 4 and a range of 50000. The minimum keeps the value within 32 bits before the cast.
uint32_t ProgressDivisorOf(uint64_t totalBytes) {
  return totalBytes <= kBarRange ? 1
                                 : static_cast<uint32_t>(std::min<uint64_t>(totalBytes / kBarRange + 1, UINT32_MAX));
}

// The help topic is read before spec is moved into spec_; list_ is declared before owner_, so it
// exists when the JobOwner takes it.
JobPage::JobPage(QWidget* owner, JobPageSpec spec)
    : TessaroDialog(owner, spec.helpTopic),
      spec_(std::move(spec)),
      list_(new ProgressList(this, kList)),
      owner_(std::make_unique<JobOwner>(this, list_)),
      run_(std::make_unique<WorkerRun>(kPollInterval)) {
  setObjectName(DialogName(spec_.dialogId));
  setWindowTitle(spec_.title);
  SetMinimizesMainWindow(true);
  SetControlName(list_, QStringLiteral("Progress"));

  list_->setMinimumSize(DialogUnits(this, 300, 80));
  list_->setContextMenuPolicy(Qt::NoContextMenu);  // its right click opens the page's menu
  bar_ = new QProgressBar(this);
  bar_->setObjectName(ControlName(kBar));
  bar_->setTextVisible(false);
  abort_ = NewButton(spec_.abortText, this, kAbort);
  abort_->setDefault(true);
  connect(abort_, &QPushButton::clicked, this, &JobPage::AbortOrClose);

  auto* texts = new QGridLayout;
  texts->setColumnStretch(0, 1);
  texts->setColumnStretch(1, 1);
  texts->addWidget(NewLabel(this, kInputLine), 0, 0, 1, 2);
  texts->addWidget(NewLabel(this, kOutputLine), 1, 0, 1, 2);
  texts->addWidget(NewLabel(this, kLogLine), 2, 0, 1, 2);
  texts->addWidget(NewLabel(this, kJobLine1), 3, 0);
  texts->addWidget(NewLabel(this, kJobLine2), 3, 1);
  // Paths may hold characters that QLabel's automatic format would read as rich text.
  for (int id : {kInputLine, kOutputLine, kLogLine}) findChild<QLabel*>(ControlName(id))->setTextFormat(Qt::PlainText);

  auto* progress = new QGridLayout;
  progress->setColumnStretch(0, 1);
  progress->setColumnStretch(1, 1);
  progress->setColumnStretch(2, 1);
  progress->addWidget(NewLabel(this, kElapsed), 0, 0);
  progress->addWidget(NewLabel(this, kBytesDone), 0, 1);
  progress->addWidget(NewLabel(this, kThroughput), 0, 2);
  progress->addWidget(NewLabel(this, kFilesLeft), 1, 0);
  progress->addWidget(NewLabel(this, kBytesLeft), 1, 1);

  if (spec_.mailButton) {
    mail_ = NewButton(QStringLiteral("&Mail"), this, kMail);
    mail_->setEnabled(false);
    connect(mail_, &QPushButton::clicked, this, &JobPage::OpenMail);
  }
  QHBoxLayout* buttons = mail_ ? ButtonRow({}, {mail_, abort_}) : ButtonRow({}, {abort_});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(texts);
  layout->addWidget(list_, 1);
  layout->addLayout(progress);
  layout->addWidget(bar_);
  layout->addLayout(buttons);

  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(kProgressInterval);
  connect(progressTimer_, &QTimer::timeout, this, &JobPage::OnProgressTick);
  // The control texts the worker queued come before the closing summary's.
  run_->DeliverBeforeEnd(owner_.get());
  connect(run_.get(), &WorkerRun::ended, this, &JobPage::OnEnded);
}

JobPage::~JobPage() {
  // The page closes only once the worker has ended; destroyed earlier, it stops the worker while the
  // whole page is still there to answer the worker's calls.
  progressTimer_->stop();
  run_.reset();
}

// reset() in the destructor clears run_ before it deletes the WorkerRun, so a call that arrives
// while the worker is being ended finds null and reads as not running.
bool JobPage::running() const { return run_ && run_->running(); }

UiSink* JobPage::owner() const { return owner_.get(); }

void JobPage::showEvent(QShowEvent* event) {
  TessaroDialog::showEvent(event);
  // A page can get more than one show event, for example after being hidden; the job must open
  // only once.
  if (opened_) return;
  opened_ = true;
  QTimer::singleShot(0, this, &JobPage::Open);
}

void JobPage::Open() {
  if (spec_.open && !spec_.open(owner_.get())) {
    done(0);
    return;
  }
  divisor_ = ProgressDivisorOf(spec_.totalBytes);
  bar_->setRange(0, static_cast<int>(spec_.totalBytes / divisor_));
  bar_->setValue(0);
  // ProcessedByteCount and AbortRequested are not members of the page, so values left by an
  // earlier job would count as progress or as an abort. They are reset here, before Start releases
  // the worker.
  ProcessedByteCount = 0;
  elapsed_ = 0;
  AbortRequested = false;
  for (const JobSummaryLine& line : spec_.summary) {
    if (line.control) SetControl(line.control, line.text);
    AddLine(line.text, line.toList, line.toLog);
  }
  QTimer::singleShot(0, this, &JobPage::Start);
}

void JobPage::Start() {
  // Without a worker or a thread nothing further happens: Abort closes the page.
  if (!spec_.worker || !run_->Create([this] { return spec_.worker(jobRun_); }, spec_.threadLevel)) return;
  // The number is there only once the thread is created, and the worker's lambda reads jobRun_
  // when it runs, so the order must stay Create, fill jobRun_, Start.
  threadNumber_ = static_cast<uint32_t>(run_->threadNumber());
  jobRun_ = JobRun{owner_.get(), threadNumber_, spec_.log, spec_.loggingLevel};
  if (mail_) mail_->setEnabled(false);
  AddLine(FormatText("Thread %d at priority %ld created", {Arg(threadNumber_), Arg(spec_.threadLevel)}));
  run_->Start();
  progressTimer_->start();
}

void JobPage::OnProgressTick() {
  if (!running()) return;
  // Time is counted in handled one-second ticks, not read from a clock.
  ++elapsed_;
  // Read once, so that all texts of one tick agree while the count goes on rising.
  const uint64_t done = ProcessedByteCount;
  SetControl(kElapsed, ElapsedText(elapsed_));
  // The minimum stops the unsigned difference from wrapping when more bytes are processed than
  // planned: 1200 done of 1000 shows 0 left.
  SetControl(kBytesLeft,
             FormatText("%s byte(s) left ", {Arg(Bytes(spec_.totalBytes - std::min(done, spec_.totalBytes)))}));
  SetControl(kBytesDone, FormatText("%s byte(s) done ", {Arg(Bytes(done))}));
  if (done != 0) SetControl(kThroughput, ThroughputText(done, elapsed_));
  bar_->setValue(static_cast<int>(std::min<uint64_t>(done / divisor_, bar_->maximum())));
}

void JobPage::OnEnded(int exitCode) {
  // The worker's last lines are already posted to the list, so the lines about its end follow them;
  // its last control texts are shown now, so the closing ones replace them.
  owner_->FlushControlTexts();
  progressTimer_->stop();
  abort_->setText(QStringLiteral("OK"));
  // Only exit code 1 changes result_ from 0. With AbortRequested set no failure line is added;
  // AbortOrClose writes its own line for a user's abort.
  if (exitCode == 1) {
    AddLine(FormatText("Thread %d successfully completed !", {Arg(threadNumber_)}));
    result_ = 1;
  } else if (!AbortRequested) {
    AddLine(FailureText(kMsgThreadFailed, kPoll, {Arg(threadNumber_), Arg(long{LastErrorCode})}));
  }
  ClosingSummary();
  if (mail_ && spec_.mail) mail_->setEnabled(true);
}

void JobPage::OpenMail() {
  // The button is enabled only when the job has ended and spec_.mail is set, so this check also
  // keeps an empty function from being called.
  if (running() || !mail_ || !mail_->isEnabled()) return;
  spec_.mail(this);
}

void JobPage::ClosingSummary() {
  const uint64_t done = ProcessedByteCount;
  const std::string elapsed = ElapsedText(elapsed_);
  SetControl(kElapsed, elapsed);
  AddLine(elapsed);
  const std::string processed =
      FormatText(" %s of %s bytes processed ", {Arg(Bytes(done)), Arg(Bytes(spec_.totalBytes))});
  SetControl(kBytesDone, processed);
  AddLine(processed);
  if (done != 0) {
    const std::string throughput = ThroughputText(done, elapsed_);
    SetControl(kThroughput, throughput);
    AddLine(throughput);
  }
  bar_->setValue(static_cast<int>(std::min<uint64_t>(done / divisor_, bar_->maximum())));
  SetControl(kBytesLeft, FormatText("%s byte(s) left ", {Arg("0")}));
  SetControl(kFilesLeft, FormatText("%lu file(s) left ", {Arg(0)}));
}

// One handler serves both states: with no worker running it closes the page, otherwise it asks and
// aborts. An abort leaves the page open; once the worker has ended, the next click closes it.
void JobPage::AbortOrClose() {
  if (!running()) {
    AbortRequested = false;
    if (spec_.close) spec_.close(owner_.get());
    done(result_);
    return;
  }
  bool abort = true;
  // A null pointer or a setting of 0 skips the question and aborts at once.
  if (spec_.confirmCancel && *spec_.confirmCancel) {
    CancelQuestion question;
    question.text = "Do you want to abort the current thread ?";
    question.confirmCancel = true;
    abort = owner_->ConfirmCancel(question) == 1;
    *spec_.confirmCancel = question.confirmCancel.value_or(true) ? 1 : 0;
    if (!running()) return;  // the worker ended while the question was open
  }
  if (!abort) return;
  run_->Abort();
  AddLine(FormatText("Current thread %d aborted by user !", {Arg(threadNumber_)}));
}

void JobPage::AddLine(const std::string& line, bool toList, bool toLog) {
  if (toList) list_->Post(line);
  if (toLog && spec_.log && spec_.loggingLevel >= 1) AddMsgToLog(owner_.get(), spec_.log, line);
}

void JobPage::SetControl(int id, const std::string& text) {
  if (auto* label = findChild<QLabel*>(ControlName(id))) label->setText(QString::fromStdString(text));
}

// The first entry takes the button's present text, so it reads OK after the job has ended.
void JobPage::FillContextMenu(QMenu* menu) {
  QAction* abort = menu->addAction(abort_->text(), this, &JobPage::AbortOrClose);
  abort->setObjectName(ControlName(kAbort));
  if (mail_) {
    QAction* mail = menu->addAction(QStringLiteral("&Mail"), this, &JobPage::OpenMail);
    mail->setEnabled(mail_->isEnabled());
  }
}

int RunJobPage(QWidget* owner, JobPageSpec spec) {
  JobPage page(owner, std::move(spec));
  return page.exec();
}

}  // namespace tessaro::ui
