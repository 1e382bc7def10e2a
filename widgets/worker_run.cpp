#include "widgets/worker_run.h"

#include <QCoreApplication>

#include <utility>

#include "platform/errors.h"
#include "platform/job_thread.h"

namespace tessaro::ui {

WorkerRun::WorkerRun(int pollMs, QObject* parent) : QObject(parent) {
  poll_.setInterval(pollMs);
  connect(&poll_, &QTimer::timeout, this, &WorkerRun::Poll);
}

WorkerRun::~WorkerRun() {
  // No `ended` from a run being destroyed: neither the poll nor the work's own notice of its end.
  poll_.stop();
  const bool running = std::exchange(running_, false);
  // The work may be waiting for an answer from this thread: answer until it has ended.
  if (running && !thread_->Ended()) {
    AbortRequested = true;
    while (!thread_->Ended()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  thread_.reset();  // joins an ended thread; one never started ends without running its work
}

void WorkerRun::DeliverBeforeEnd(QObject* receiver) { deliverBeforeEnd_.emplace_back(receiver); }

bool WorkerRun::Create(std::function<int()> work, std::optional<uint32_t> level) {
  if (thread_) return false;
  thread_ = std::make_unique<JobThread>();
  // The work's last act queues the test for its end, so that `ended` comes as soon as this thread is
  // free rather than at the next poll; the poll stays for the rest.
  auto workThenNotice = [this, work = std::move(work)] {
    const int exitCode = work();
    QMetaObject::invokeMethod(
        this,
        [this] {
          workReturned_ = true;
          Poll();
        },
        Qt::QueuedConnection);
    return exitCode;
  };
  if (!thread_->Create(std::move(workThenNotice))) {
    thread_.reset();
    return false;
  }
  if (level) thread_->SetLevel(*level);
  return true;
}

pid_t WorkerRun::threadNumber() const { return thread_ ? thread_->id() : 0; }

void WorkerRun::Start() {
  if (!thread_ || running_) return;
  running_ = true;
  thread_->Release();
  poll_.start();
}

void WorkerRun::Abort() {
  if (running_) AbortRequested = true;
}

void WorkerRun::Poll() {
  if (!running_ || !(workReturned_ || thread_->Ended())) return;
  poll_.stop();
  running_ = false;
  for (const QPointer<QObject>& receiver : deliverBeforeEnd_) {
    if (receiver) QCoreApplication::sendPostedEvents(receiver);
  }
  emit ended(thread_->ExitCode());
}

}  // namespace tessaro::ui
