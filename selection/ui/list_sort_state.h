#pragma once
// How a list view's rows are sorted: the column sorted last and the direction of the "Sort" menu. A
// header click on the column sorted last reverses the direction; a click on another column sorts by it
// in the direction the menu shows.

#include <QString>

#include <functional>
<<<<<<< HEAD
#include <initializer_list>
=======
#include <span>
>>>>>>> issue26-contents

class QAbstractItemModel;
class QHeaderView;
class QMenu;

namespace tessaro::ui {

<<<<<<< HEAD
// A "by ..." entry of a Sort menu: its command and the column it sorts by.
struct SortMenuColumn {
=======
// One "by ..." entry of a "Sort" menu: its command number, the column it sorts by and its text.
struct SortMenuEntry {
>>>>>>> issue26-contents
  int command;
  int column;
  const char* text;
};

<<<<<<< HEAD
=======
// The file lists' entries: "by Name" 110, "by Date" 112, "by Size" 111, "by Type" 113.
extern const SortMenuEntry kFileSortEntries[4];

>>>>>>> issue26-contents
struct ListSortState {
  int column = -1;  // none yet
  bool descending = false;

  void HeaderClicked(int clicked);
  // Sorts `model` and shows the indicator in `header` (may be null).
  void Apply(QAbstractItemModel* model, QHeaderView* header) const;
<<<<<<< HEAD
  // "by Name" 110, "by Date" 112, "by Size" 111, "by Type" 113, "Ascending" 118, "Descending" 119,
  // checked as the state is; each changes the state and calls `apply`.
  void FillSortMenu(QMenu* menu, const std::function<void()>& apply);
  // The same with the list's own columns; column 0 is the one sorted by when none was chosen.
  void FillSortMenu(QMenu* menu, const std::function<void()>& apply, std::initializer_list<SortMenuColumn> columns);
=======
  // `entries`, then "Ascending" 118 and "Descending" 119, checked as the state is; each changes the
  // state and calls `apply`.
  void FillSortMenu(QMenu* menu, const std::function<void()>& apply,
                    std::span<const SortMenuEntry> entries = kFileSortEntries);
>>>>>>> issue26-contents
};

}  // namespace tessaro::ui
