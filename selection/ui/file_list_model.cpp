/*
 * Presents file nodes as table rows through borrowed pointers, so a node must not be freed while
 * it is shown or waiting. PrependNode only stores the node in pending_ and arms a timer; Flush
 * then moves the waiting nodes to the front of rows_ inside one insertion, and until that happens
 * the views cannot see them. Sorting and removing rows flush first, and Clear empties both
 * containers. Dropped URLs leave through a signal, since the model adds no files itself.
 */
#include "selection/ui/file_list_model.h"

#include <QMimeData>
#include <QTimer>

#include <strings.h>
#include <algorithm>

#include "resources/message_ids.h"
#include "selection/ui/file_icons.h"
#include "widgets/dialog_support.h"
#include "widgets/row_list_model.h"

namespace tessaro::ui {
namespace {

constexpr size_t kImmediateRows = 20000;
constexpr int kBatchMilliseconds = 200;

// Compares instead of subtracting, so large or unsigned values cannot overflow or wrap the int
// result.
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int CompareNodes(const FileListNode& a, const FileListNode& b, int column) {
  switch (column) {
    case kColumnModified: return Order(a.tModified, b.tModified);
    case kColumnSize: return Order(a.dwSize, b.dwSize);
    case kColumnType: return ::strcasecmp(a.szType.c_str(), b.szType.c_str());
    default: return ::strcasecmp(a.szPath.c_str(), b.szPath.c_str());
  }
}

FileListModel::FileListModel(QObject* parent) : RowListModel(parent) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const FileListNode& node = *rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kColumnName: return ToQString(node.szPath);
        case kColumnModified: return ToQString(node.szModified);
        case kColumnSize: return ToQString(node.szSize);
        case kColumnType: return ToQString(node.szType);
        default: return {};
      }
    case Qt::DecorationRole:
      if (index.column() == kColumnName) return IconForPath(ToQString(node.szPath));
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == kColumnSize) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default: return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole && section == kColumnSize) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case kColumnName: return Text(kMsgColumnName);
    case kColumnModified: return Text(kMsgColumnModified);
    case kColumnSize: return Text(kMsgColumnSize);
    case kColumnType: return Text(kMsgColumnType);
    default: return {};
  }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  // The invalid index stands for the list as a whole, the only place that accepts drops; rows
  // themselves are not drop targets.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void FileListModel::sort(int column, Qt::SortOrder order) {
  // Waiting nodes must be in rows_ before the sort, or they would later land unsorted on top.
  Flush();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<FileListNode*> persistentNodes;
  persistentNodes.reserve(static_cast<size_t>(before.size()));
  // Persistent indexes know only row numbers, so the nodes behind them are noted before the sort
  // moves the rows.
  for (const QModelIndex& i : before) persistentNodes.push_back(rows_[static_cast<size_t>(i.row())]);

  const bool descending = order == Qt::DescendingOrder;
  // Equal rows keep their present order in both directions. Descending tests c > 0 rather than
  // negating the ascending test, because a comparison that is true for equal items would break the
  // sort.
  std::stable_sort(rows_.begin(), rows_.end(), [column, descending](const FileListNode* a, const FileListNode* b) {
    const int c = CompareNodes(*a, *b, column);
    return descending ? c > 0 : c < 0;
  });

  if (!before.isEmpty()) {
    // Where each node stands now, for the views' selection and current row.
    std::vector<std::pair<FileListNode*, int>> places;
    places.reserve(rows_.size());
    for (size_t r = 0; r < rows_.size(); ++r) places.emplace_back(rows_[r], static_cast<int>(r));
    std::sort(places.begin(), places.end());
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
      // Row 0 is the lowest possible, so searching for (node, 0) stops at that node's own entry,
      // for example (node, 7), and gives its new row.
      auto it =
          std::lower_bound(places.begin(), places.end(), std::make_pair(persistentNodes[static_cast<size_t>(i)], 0));
      after.push_back(index(it->second, before[i].column()));
    }
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QStringList FileListModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

Qt::DropActions FileListModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }

bool FileListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const {
  return data && data->hasUrls();
}

bool FileListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) {
  if (!data || !data->hasUrls()) return false;
  // The files are added after the drop has returned, so the file manager is not kept waiting.
  const QList<QUrl> urls = data->urls();
  QTimer::singleShot(0, this, [this, urls] { emit urlsDropped(urls); });
  return true;
}

void FileListModel::PrependNode(FileListNode* node) {
  pending_.push_back(node);
  // One armed timer serves all nodes that arrive before it fires.
  if (flushQueued_) return;
  flushQueued_ = true;
  // A view lays out all its rows again after each insertion, so large lists take new rows in batches.
  const int delay = rows_.size() < kImmediateRows ? 0 : kBatchMilliseconds;
  QTimer::singleShot(delay, this, [this] { Flush(); });
}

void FileListModel::Flush() {
  // Reset even when nothing is waiting, so the next PrependNode can arm a timer again. A timer
  // left over from an explicit Flush does no harm: it finds nothing or shows newer rows early.
  flushQueued_ = false;
  if (pending_.empty()) return;
  beginInsertRows(QModelIndex(), 0, static_cast<int>(pending_.size()) - 1);
  // Pushing one by one reverses the batch, so the newest node is on top: A, B, C added above X
  // become C, B, A, X.
  for (FileListNode* node : pending_) rows_.push_front(node);
  pending_.clear();
  endInsertRows();
}

void FileListModel::Clear() {
  beginResetModel();
  rows_.clear();
  pending_.clear();
  endResetModel();
}

void FileListModel::RemoveRows(std::vector<int> rows) {
  Flush();
  RemoveStoredRows(rows_, std::move(rows));
}

// Returns null for a row out of range; waiting nodes have no row yet and cannot be reached here.
FileListNode* FileListModel::NodeAt(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return rows_[static_cast<size_t>(row)];
}

}  // namespace tessaro::ui
