/*
 * Holds one sort choice that header clicks and a "Sort" menu share, and puts it into effect on a
 * model and its header. HeaderClicked changes the state and sorts nothing, so Apply has to follow
 * it; the menu's actions change the state and then run the callback themselves. Those actions keep
 * a pointer to the state, which has to outlive the menu.
 */
#include "selection/ui/list_sort_state.h"

#include <QAbstractItemModel>
#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>

#include "selection/ui/file_list_model.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {

const SortMenuEntry kFileSortEntries[4] = {{110, kColumnName, "by Name"},
                                           {112, kColumnModified, "by Date"},
                                           {111, kColumnSize, "by Size"},
                                           {113, kColumnType, "by Type"}};

// From the start state, clicking column 2 twice gives ascending, then descending; a click on
// column 1 after that stays descending.
void ListSortState::HeaderClicked(int clicked) {
  if (clicked == column) descending = !descending;
  column = clicked;
}

// With no column chosen the rows go by name, but `column` stays -1, so a first click on the name
// header does not reverse the order.
void ListSortState::Apply(QAbstractItemModel* model, QHeaderView* header) const {
  const int by = column < 0 ? kColumnName : column;
  const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
  model->sort(by, order);
  if (!header) return;
  header->setSortIndicatorShown(true);
  header->setSortIndicator(by, order);
}

void ListSortState::FillSortMenu(QMenu* menu, const std::function<void()>& apply,
                                 std::span<const SortMenuEntry> entries) {
  auto* byColumn = new QActionGroup(menu);
  for (const SortMenuEntry& c : entries) {
    QAction* a = menu->addAction(QString::fromLatin1(c.text), menu, [this, apply, col = c.column] {
      column = col;
      apply();
    });
    a->setObjectName(CommandName(c.command));
    a->setCheckable(true);
    a->setChecked(column == c.column);
    a->setActionGroup(byColumn);
  }
  menu->addSeparator();
  auto* direction = new QActionGroup(menu);
  for (const bool down : {false, true}) {
    QAction* a =
        menu->addAction(down ? QStringLiteral("Descending") : QStringLiteral("Ascending"), menu, [this, apply, down] {
          descending = down;
          // Fixes the name column so that the next menu filled from this state shows it checked.
          if (column < 0) column = kColumnName;
          apply();
        });
    a->setObjectName(CommandName(down ? 119 : 118));
    a->setCheckable(true);
    a->setChecked(descending == down);
    a->setActionGroup(direction);
  }
}

}  // namespace tessaro::ui
