#pragma once
// The run of a job's work on a thread of its own, as a job page or a job's dialog owns it: the thread
// at the job's "Thread Level", a timer that tests without waiting whether the work has ended, Abort,
// and `ended` on the user-interface thread with the work's result (at once when the work returns: it
// queues a test of its own then, so a short job does not wait for the timer). The work talks to the window only
// through calls carried to the user-interface thread (GuiOwner, queued progress), so that thread never
// waits for the worker: destroyed while the work runs, the run asks it to stop and keeps answering its
// calls until it has ended. Keep it a member declared after what the work uses (its owner, its
// progress), so that it is destroyed, and the work ended, before they are.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessaro {
class JobThread;
}

namespace tessaro::ui {

class WorkerRun : public QObject {
  Q_OBJECT
 public:
  // `pollMs`: how often the end of the work is tested.
  explicit WorkerRun(int pollMs = 100, QObject* parent = nullptr);
  ~WorkerRun() override;

  // The events queued to `receiver` (the work's owner, its progress controls) are delivered before
  // `ended`, so that what the work showed last comes before what its owner shows about the end.
  void DeliverBeforeEnd(QObject* receiver);

  // Creates the thread at `level` (a "Thread Level"; none: the program's own priority), waiting: the
  // work has not begun. False when the system refuses a thread; then nothing runs and `ended` never comes.
  bool Create(std::function<int()> work, std::optional<uint32_t> level = std::nullopt);
  // The kernel's number of the thread, once created (0 before).
  pid_t threadNumber() const;
  // Lets the created work begin and starts testing for its end.
  void Start();

  // From Start until `ended`.
  bool running() const { return running_; }
  // Asks the running work to stop (AbortRequested); it ends at its next test of the flag.
  void Abort();

 signals:
  // The work has returned `exitCode` (1 success, 0 failure or abort).
  void ended(int exitCode);

 private:
  void Poll();

  std::unique_ptr<JobThread> thread_;
  QTimer poll_;
  std::vector<QPointer<QObject>> deliverBeforeEnd_;
  bool running_ = false;
  bool workReturned_ = false;  // the work's notice of its end has come: ExitCode() waits no longer
};

}  // namespace tessaro::ui
