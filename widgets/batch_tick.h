#pragma once
// The tick that shows what workers queued for a window, in batches: the first item of a batch asks
// for it from any thread with one queued call (not one per item), and at the tick the owner takes the
// whole batch on the user-interface thread. ProgressList moves its lines so; the job's owner its
// control texts.

#include <QObject>
#include <QTimer>

#include <atomic>

namespace tessaro::ui {

class BatchTick : public QObject {
  Q_OBJECT
 public:
  // Calls `flush` of `owner` `ms` after the first Request() of a batch; a child of `owner`.
  template <typename Owner>
  BatchTick(Owner* owner, int ms, void (Owner::*flush)()) : QObject(owner), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(ms);
    connect(timer_, &QTimer::timeout, owner, flush);
  }

  // Any thread, after queueing an item: starts the tick unless this batch already asked for it.
  void Request();
  // The flush, before it takes the batch: the next item queued begins a new batch.
  void BatchTaken() { requested_.store(false); }

 private:
  QTimer* timer_;
  std::atomic<bool> requested_{false};
};

}  // namespace tessaro::ui
