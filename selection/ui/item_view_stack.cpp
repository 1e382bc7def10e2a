/*
 * Presents one model through two stacked views, a column view and an icon or list view, and
 * switches between them by style. The two share the column view's selection model, so selection
 * queries and changes go through it whichever view is showing. SetViewStyle records the style, and
 * current() and the menu's check mark are derived from that record. Double clicks in either view
 * leave as the same rowActivated signal.
 */
#include "selection/ui/item_view_stack.h"
#include "widgets/dialog_support.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QTreeView>

#include <algorithm>

namespace tessaro::ui {
namespace {

// Applied to both views so that switching style does not change how rows are selected or dropped
// on. Whole-row selection also matters to SelectedRows.
void ShareViewSettings(QAbstractItemView* view) {
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setDragDropMode(QAbstractItemView::DropOnly);
  view->setAcceptDrops(true);
  view->setDropIndicatorShown(false);
}

}  // namespace

ItemViewStack::ItemViewStack(QAbstractItemModel* model, QWidget* parent) : QStackedWidget(parent) {
  details_ = new QTreeView(this);
  details_->setObjectName(QStringLiteral("detailsView"));
  details_->setRootIsDecorated(false);
  details_->setUniformRowHeights(true);
  details_->setItemsExpandable(false);
  details_->setAllColumnsShowFocus(true);
  // Without clickable sections the header sends no sectionClicked, on which ConnectListCommands
  // depends.
  details_->header()->setSectionsClickable(true);
  details_->header()->setSortIndicatorShown(false);
  details_->header()->setStretchLastSection(true);
  ShareViewSettings(details_);
  details_->setModel(model);

  icons_ = new QListView(this);
  icons_->setObjectName(QStringLiteral("iconView"));
  icons_->setUniformItemSizes(true);
  // Lays items out in portions of 200, so a long list does not block the window until all are
  // placed.
  icons_->setLayoutMode(QListView::Batched);
  icons_->setBatchSize(200);
  ShareViewSettings(icons_);
  icons_->setModel(model);
  // Must follow both setModel calls: setModel gives a view a new selection model, and a shared one
  // has to belong to the same model.
  icons_->setSelectionModel(details_->selectionModel());

  addWidget(details_);
  addWidget(icons_);
  setFocusProxy(details_);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit rowActivated(i.row()); });
  }
}

// The date and size columns take the larger of a fixed minimum and their sample text plus padding.
// With an average character of 7 and a header margin of 4, the padding is 22: ten zeros measuring
// 80 give 102, while ten measuring 40 give 62 and the minimum of 75 wins.
void ItemViewStack::UseFileColumnWidths() {
  // At least wide enough for their texts at the font in use.
  const QFontMetrics fm(details_->font());
  const int pad = 2 * fm.averageCharWidth() + details_->style()->pixelMetric(QStyle::PM_HeaderMargin) * 2;
  const int widths[] = {220, std::max(110, fm.horizontalAdvance(QStringLiteral("00/00/0000  00:00:00")) + pad),
                        std::max(75, fm.horizontalAdvance(QStringLiteral("0000000000")) + pad), 150};
  for (int column = 0; column < 4; ++column) details_->setColumnWidth(column, widths[column]);
}

void ItemViewStack::SetViewStyle(int style) {
  // Stored before the early return, since current() and FillViewMenu read it for the details style
  // too.
  style_ = style;
  if (style == kViewDetails) {
    setCurrentWidget(details_);
    setFocusProxy(details_);
    return;
  }
  // Large icons use icon mode and run left to right. Small icons use list mode but also run left
  // to right, and List fills columns from top to bottom. A number that is none of the four styles
  // is shown like List.
  const bool large = style == kViewLargeIcons;
  icons_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
  icons_->setFlow(style == kViewSmallIcons || large ? QListView::LeftToRight : QListView::TopToBottom);
  icons_->setWrapping(true);
  icons_->setResizeMode(QListView::Adjust);
  const int extent = icons_->style()->pixelMetric(large ? QStyle::PM_IconViewIconSize : QStyle::PM_SmallIconSize);
  icons_->setIconSize(QSize(extent, extent));
  setCurrentWidget(icons_);
  // The proxy follows the visible view, so giving the stack the focus reaches the list on screen.
  setFocusProxy(icons_);
}

QAbstractItemView* ItemViewStack::current() const {
  return style_ == kViewDetails ? static_cast<QAbstractItemView*>(details_) : icons_;
}

QItemSelectionModel* ItemViewStack::selectionModel() const { return details_->selectionModel(); }

std::vector<int> ItemViewStack::SelectedRows() const {
  std::vector<int> rows;
  // selectedRows reports rows whose columns are all selected, in no promised order, hence the
  // sort.
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Call this once per stack: a second call would add further connections, and one right click would
// then open two menus in turn.
void ItemViewStack::ConnectListCommands(std::function<void(QMenu*)> fill, std::function<void(int)> headerClicked) {
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this, fill](const QPoint& at) {
    // Built anew for each request, so `fill` can reflect the state at that moment. The lambda
    // keeps its own copy of `fill` because it runs long after this function has returned.
    QMenu menu;
    fill(&menu);
    menu.exec(mapToGlobal(at));
  });
  connect(details_->header(), &QHeaderView::sectionClicked, this, std::move(headerClicked));
}

// A row outside the model clears the selection and the current row. With three rows, -1 and 3 both
// do so, as does any row of an empty model.
void ItemViewStack::SelectRow(int row) {
  QAbstractItemModel* model = details_->model();
  if (row < 0 || row >= model->rowCount()) {
    selectionModel()->clear();
    return;
  }
  selectionModel()->setCurrentIndex(model->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  current()->scrollTo(model->index(row, 0));
}

void ItemViewStack::FillViewMenu(QMenu* menu, const QString& detailsText) {
  // The group makes the four entries exclusive and, as a child of the menu, is deleted with it.
  auto* group = new QActionGroup(menu);
  const std::pair<int, QString> styles[] = {{kViewLargeIcons, QStringLiteral("Large Icons")},
                                            {kViewSmallIcons, QStringLiteral("Small Icons")},
                                            {kViewDetails, detailsText},
                                            {kViewList, QStringLiteral("List")}};
  for (const auto& [style, text] : styles) {
    QAction* a = menu->addAction(text);
    // The style values double as command numbers, so changing the enum also changes these object
    // names.
    a->setObjectName(CommandName(style));
    a->setCheckable(true);
    a->setChecked(style_ == style);
    a->setActionGroup(group);
    // `style` is copied into a capture of its own because C++17 does not allow a structured
    // binding to be captured directly.
    connect(a, &QAction::triggered, this, [this, style = style] { SetViewStyle(style); });
  }
}

void ItemViewStack::NameViews(const QString& name) {
  // Either view can hold the focus depending on the style, so both carry the name.
  SetControlName(details_, name);
  SetControlName(icons_, name);
}

}  // namespace tessaro::ui
