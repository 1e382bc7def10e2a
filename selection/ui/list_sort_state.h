#pragma once
// How a list view's rows are sorted: the column sorted last and the direction of the "Sort" menu. A
// header click on the column sorted last reverses the direction; a click on another column sorts by it
// in the direction the menu shows.

#include <QString>

#include <functional>
#include <initializer_list>

class QAbstractItemModel;
class QHeaderView;
class QMenu;

namespace tessaro::ui {

// A "by ..." entry of a Sort menu: its command and the column it sorts by.
struct SortMenuColumn {
  int command;
  int column;
  const char* text;
};

struct ListSortState {
  int column = -1;  // none yet
  bool descending = false;

  void HeaderClicked(int clicked);
  // Sorts `model` and shows the indicator in `header` (may be null).
  void Apply(QAbstractItemModel* model, QHeaderView* header) const;
  // "by Name" 110, "by Date" 112, "by Size" 111, "by Type" 113, "Ascending" 118, "Descending" 119,
  // checked as the state is; each changes the state and calls `apply`.
  void FillSortMenu(QMenu* menu, const std::function<void()>& apply);
  // The same with the list's own columns; column 0 is the one sorted by when none was chosen.
  void FillSortMenu(QMenu* menu, const std::function<void()>& apply, std::initializer_list<SortMenuColumn> columns);
};

}  // namespace tessaro::ui
