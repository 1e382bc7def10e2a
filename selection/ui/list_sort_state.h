#pragma once
// How a list view's rows are sorted: the column sorted last and the direction of the "Sort" menu. A
// header click on the column sorted last reverses the direction; a click on another column sorts by it
// in the direction the menu shows.

#include <QString>

#include <functional>
#include <span>

class QAbstractItemModel;
class QHeaderView;
class QMenu;

namespace tessaro::ui {

// One "by ..." entry of a "Sort" menu: its command number, the column it sorts by and its text.
struct SortMenuEntry {
  int command;
  int column;
  const char* text;
};

// The file lists' entries: "by Name" 110, "by Date" 112, "by Size" 111, "by Type" 113.
extern const SortMenuEntry kFileSortEntries[4];

struct ListSortState {
  int column = -1;  // none yet
  bool descending = false;

  void HeaderClicked(int clicked);
  // Sorts `model` and shows the indicator in `header` (may be null).
  void Apply(QAbstractItemModel* model, QHeaderView* header) const;
  // `entries`, then "Ascending" 118 and "Descending" 119, checked as the state is; each changes the
  // state and calls `apply`.
  void FillSortMenu(QMenu* menu, const std::function<void()>& apply,
                    std::span<const SortMenuEntry> entries = kFileSortEntries);
};

}  // namespace tessaro::ui
