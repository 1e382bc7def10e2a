/*
 * Carries lines from any thread to a list view. Posting appends to pending_ under the mutex;
 * Flush(), on the user-interface thread, swaps that buffer out and hands it to the model as one
 * batch. The model is touched only there, so it needs no lock.
 */
#include "widgets/progress_list.h"

#include <QThread>

#include <climits>
#include <utility>

#include "widgets/dialog_support.h"

namespace tessaro::ui {

int ProgressLineModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(std::min<size_t>(lines_.size(), INT_MAX));
}

QVariant ProgressLineModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const std::string_view line = lines_[static_cast<size_t>(index.row())];
  return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

// With 5 lines in the model and a batch of 3 that replaces the last, row 4 is rewritten and rows 5
// to 6 are inserted. If the model is still empty, the first line is simply appended.
void ProgressLineModel::AddBatch(const ProgressLineStore& batch, bool replaceLast) {
  size_t next = 0;
  if (replaceLast && !lines_.empty() && !batch.empty()) {
    lines_.ReplaceLast(batch[next++]);
    const QModelIndex last = index(rowCount() - 1);
    emit dataChanged(last, last, {Qt::DisplayRole});
  }
  // An insertion of no rows must not be announced to the views.
  if (next == batch.size()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(batch.size() - next) - 1);
  for (; next < batch.size(); ++next) lines_.Append(batch[next]);
  endInsertRows();
}

ProgressList::ProgressList(QWidget* parent, int controlId)
    : QListView(parent),
      model_(new ProgressLineModel(this)),
      tick_(new BatchTick(this, kTickMs, &ProgressList::Flush)) {
  setObjectName(ControlName(controlId));
  // One row height for all: a new row is placed without measuring the text of every other row.
  setUniformItemSizes(true);
  setEditTriggers(NoEditTriggers);
  setModel(model_);
}

void ProgressList::Post(std::string_view line) {
  {
    std::lock_guard lock(mutex_);
    pending_.Append(line);
  }
  // Called after the lock is released, because Flush() takes the same mutex, which is not
  // recursive.
  Posted(QThread::currentThread() == thread());
}

void ProgressList::PostReplaceLast(std::string_view line) {
  {
    std::lock_guard lock(mutex_);
    // An empty buffer means the last line has already been taken for the model, so the replacement
    // is left to AddBatch() through the flag.
    if (pending_.empty()) {
      pendingReplacesLast_ = true;
      pending_.Append(line);
    } else {
      pending_.ReplaceLast(line);
    }
  }
  Posted(QThread::currentThread() == thread());
}

void ProgressList::Posted(bool fromUiThread) {
  if (fromUiThread) {
    Flush();
    return;
  }
  tick_->Request();
}

void ProgressList::Flush() {
  bool replaceLast = false;
  tick_->BatchTaken();
  {
    std::lock_guard lock(mutex_);
    // Only the swap is locked, so workers do not wait while the view updates. batch_ was cleared
    // by the previous flush, so pending_ becomes empty.
    std::swap(pending_, batch_);
    replaceLast = std::exchange(pendingReplacesLast_, false);
  }
  if (batch_.empty()) return;
  model_->AddBatch(batch_, replaceLast);
  batch_.Clear();
  const QModelIndex last = model_->index(model_->rowCount() - 1);
  setCurrentIndex(last);
  scrollTo(last);
}

}  // namespace tessaro::ui
