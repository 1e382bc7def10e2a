#include "widgets/batch_tick.h"

namespace tessaro::ui {

void BatchTick::Request() {
  if (requested_.exchange(true)) return;  // this batch's tick is already on its way
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!timer_->isActive()) timer_->start();
      },
      Qt::QueuedConnection);
}

}  // namespace tessaro::ui
