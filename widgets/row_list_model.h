#pragma once
// A table model whose rows live in a sequence container (one element per row), with the removal of many
// rows at once: one signal per run of adjacent rows, or one reset when the runs are many and scattered.

#include <QAbstractTableModel>

#include <cstddef>
#include <utility>
#include <vector>

namespace tessaro::ui {

struct RowRun {
  int first;
  int last;
};

// The runs of `rows` below `rowCount`, ascending; duplicates and rows out of range are dropped.
std::vector<RowRun> RowRuns(std::vector<int> rows, int rowCount);

class RowListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

 protected:
  // Removes `remove` (any order) from `rows`, the model's own rows, announcing it to the views.
  template <class Container>
  void RemoveStoredRows(Container& rows, std::vector<int> remove) {
    const std::vector<RowRun> runs = RowRuns(std::move(remove), static_cast<int>(rows.size()));
    if (runs.empty()) return;
    if (runs.size() > kMaxRemovalRuns) {
      beginResetModel();
      Container kept;
      size_t run = 0;
      for (size_t r = 0; r < rows.size(); ++r) {
        if (run < runs.size() && static_cast<int>(r) > runs[run].last) ++run;
        if (run < runs.size() && static_cast<int>(r) >= runs[run].first) continue;
        kept.push_back(std::move(rows[r]));
      }
      rows.swap(kept);
      endResetModel();
      return;
    }
    // From the bottom up, so that the earlier row numbers stay valid.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
      beginRemoveRows(QModelIndex(), run->first, run->last);
      rows.erase(rows.begin() + run->first, rows.begin() + run->last + 1);
      endRemoveRows();
    }
  }

 private:
  // More runs than this are removed with one reset: a signal per run would cost more.
  static constexpr size_t kMaxRemovalRuns = 64;
};

}  // namespace tessaro::ui
