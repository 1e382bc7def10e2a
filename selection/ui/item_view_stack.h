#pragma once
// A list control with the four styles of the "View" menu: "Large Icons", "Small Icons", "List" (one
// list view) and "Details" (a view with columns). Both views share one model and one selection, so
// switching keeps the rows, the selection and the current row.

#include <QStackedWidget>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QTreeView;

namespace tessaro::ui {

// Commands of the "View" menu.
enum ViewStyle : int { kViewLargeIcons = 105, kViewSmallIcons = 106, kViewDetails = 107, kViewList = 108 };

class ItemViewStack : public QStackedWidget {
  Q_OBJECT
 public:
  ItemViewStack(QAbstractItemModel* model, QWidget* parent = nullptr);

  void SetViewStyle(int style);
  // The widths of the file columns "Name", "Modified", "Size" and "Type".
  void UseFileColumnWidths();
  int viewStyle() const { return style_; }

  QTreeView* details() const { return details_; }
  QListView* icons() const { return icons_; }
  QAbstractItemView* current() const;
  QItemSelectionModel* selectionModel() const;

  // Selected rows, ascending.
  std::vector<int> SelectedRows() const;
  // Makes `row` the current row and its only selected one.
  void SelectRow(int row);

  // Names both views for assistive technology (the stack itself never has the focus).
  void NameViews(const QString& name);
  // A right click on the list opens the menu `fill` builds; a click on a column header of the details
  // view calls `headerClicked` with the column.
  void ConnectListCommands(std::function<void(QMenu*)> fill, std::function<void(int)> headerClicked);
  // Adds the four styles to `menu`, the current one checked; `detailsText` is the text of "Details".
  void FillViewMenu(class QMenu* menu, const QString& detailsText = QStringLiteral("Details"));

 signals:
  // A row was double-clicked (whatever the style says about single clicks).
  void rowActivated(int row);

 private:
  QTreeView* details_;
  QListView* icons_;
  int style_ = kViewDetails;
};

}  // namespace tessaro::ui
