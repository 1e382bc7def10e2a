#pragma once
// The progress list of a job page or a job's dialog (list box `ctl<number>`): lines from the worker
// and from the page, in the order they were given, the newest one current and scrolled to.
//
// A worker may post thousands of lines a second. They wait in a buffer of their own, guarded by a
// mutex, and the user-interface thread moves them into the model in one batch at most every tick,
// shows the last one once per batch, and lays out rows of one uniform height. So the cost of a line
// stays the same however many came before it, and the window stays live whatever the number of files.

#include <QAbstractListModel>
#include <QListView>
#include <mutex>
#include <string_view>

#include "widgets/batch_tick.h"
#include "widgets/progress_lines.h"

namespace tessaro::ui {

// The lines as a list model (one column, the display role).
class ProgressLineModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Adds `batch` at the end; with `replaceLast` its first line replaces the current last line.
  void AddBatch(const ProgressLineStore& batch, bool replaceLast);
  // The bytes the lines hold.
  size_t MemoryBytes() const { return lines_.MemoryBytes(); }

 private:
  ProgressLineStore lines_;
};

class ProgressList : public QListView {
  Q_OBJECT
 public:
  // Named ControlName(controlId).
  ProgressList(QWidget* parent, int controlId);

  // Any thread. Posts a line; on the user-interface thread it is shown at once (with every line
  // posted before it), from a worker at the next tick.
  void Post(std::string_view line);
  // Any thread. Replaces the last line posted (a stage's line completed with its result).
  void PostReplaceLast(std::string_view line);

  // Moves what was posted into the model, makes its last line current and scrolls to it.
  void Flush();

  ProgressLineModel* lines() const { return model_; }

  static constexpr int kTickMs = 100;

 private:
  void Posted(bool fromUiThread);

  ProgressLineModel* model_;
  BatchTick* tick_;
  std::mutex mutex_;
  ProgressLineStore pending_;         // guarded by mutex_
  bool pendingReplacesLast_ = false;  // guarded: the first pending line replaces the model's last line
  ProgressLineStore batch_;           // user-interface thread: the batch being moved (keeps its capacity)
};

}  // namespace tessaro::ui
