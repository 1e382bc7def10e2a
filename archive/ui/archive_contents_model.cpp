/*
 * Serves the entry records of archives to Qt views as a flat table whose cell texts are made on
 * request. Records stay in the batches they arrived in, while rows_ holds pointers to them in
 * shown order, and sorting permutes those pointers. Appending, clearing and sorting are wrapped in
 * the signals Qt needs to keep views and selections right. The pointers hold as long as no stored
 * batch is altered, so batches_ is emptied only together with rows_.
 */
#include "archive/ui/archive_contents_model.h"

#include <strings.h>

#include <algorithm>
#include <numeric>

#include "platform/ansi_text.h"
#include "resources/message_ids.h"
#include "widgets/dialog_support.h"
#include "widgets/icons.h"
#include "widgets/row_list_model.h"

namespace tessaro::ui {

const SortMenuEntry kContentsSortEntries[7] = {
    {110, ArchiveContentsModel::kName, "by Name"},         {112, ArchiveContentsModel::kModified, "by Date"},
    {114, ArchiveContentsModel::kArcSize, "by ASize"},     {111, ArchiveContentsModel::kOrgSize, "by OSize"},
    {115, ArchiveContentsModel::kCrc, "by CRC"},           {116, ArchiveContentsModel::kEncryption, "by Encryption"},
    {117, ArchiveContentsModel::kCompression, "by Compression"}};

namespace {

// Compares instead of subtracting, because the difference of unsigned sizes would wrap around.
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares the common length first, then lets the shorter text come first: "abc" against "ABCD" is
// equal over 3 characters, and 3 < 4 gives -1. The bound n also keeps the call within views that
// have no terminator.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  const int c = ::strncasecmp(a.data(), b.data(), n);
  return c != 0 ? c : Order(a.size(), b.size());
}

// Relies on the order of Column: kOrgSize and every column after it are right-aligned, so moving a
// column changes its alignment.
bool RightAligned(int column) { return column >= ArchiveContentsModel::kOrgSize; }

}  // namespace

ArchiveContentsModel::ArchiveContentsModel(QObject* parent) : RowListModel(parent), icon_(ProgramIcon()) {}

int ArchiveContentsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ArchiveContentsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

std::string ArchiveContentsModel::NameShown(const Row& row) const {
  return nameShown_ ? nameShown_(row) : AnsiNameToUtf8(row.record.szName);
}

QString ArchiveContentsModel::Cell(const Row& row, int column) const {
  const ArchiveEntryRecord& r = row.record;
  switch (column) {
    case kName: return ToQString(NameShown(row));
    case kModified: return ToQString(r.szDateTime);
    case kOrgSize: return QString::number(r.sourceSize);
    case kArcSize: return QString::number(r.storedSize);
    case kCrc: return ToQString(r.szCrc);
    case kEncryption: return ToQString(r.encryptionLabel);
    case kCompression: return ToQString(r.compressionLabel);
    default: return {};
  }
}

QVariant ArchiveContentsModel::data(const QModelIndex& index, int role) const {
  // RowAt does not check its argument, so an index past the end has to stop here.
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  switch (role) {
    case Qt::DisplayRole: return Cell(RowAt(index.row()), index.column());
    case Qt::DecorationRole: return index.column() == kName ? QVariant(icon_) : QVariant();
    case Qt::TextAlignmentRole:
      if (RightAligned(index.column())) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default: return {};
  }
}

QVariant ArchiveContentsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole && RightAligned(section)) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  // Indexed by section, so the order must be that of Column.
  static const int kHeaders[kColumnCount] = {kMsgColumnName,   kMsgColumnModified,   kMsgColumnOrgSize,
                                             kMsgColumnArcSize, kMsgColumnCrc,       kMsgColumnEncryption,
                                             kMsgColumnCompression};
  if (section < 0 || section >= kColumnCount) return {};
  return Text(kHeaders[section]);
}

Qt::ItemFlags ArchiveContentsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ArchiveContentsModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumnCount) return;
  // Must come before any row moves: views use this signal to store their selection and current
  // item as persistent indexes, which are remapped below.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

  // The shown names are made once, not once per comparison.
  std::vector<std::string> names;
  // names is indexed by a row's position before the sort, which is what compare receives, since
  // rows_ stays unchanged until the swap.
  if (column == kName) {
    names.reserve(rows_.size());
    for (const Row* row : rows_) names.push_back(NameShown(*row));
  }
  auto compare = [&](size_t a, size_t b) {
    const ArchiveEntryRecord& x = rows_[a]->record;
    const ArchiveEntryRecord& y = rows_[b]->record;
    switch (column) {
      case kModified: return Order(x.timeValue, y.timeValue);
      case kOrgSize: return Order(x.sourceSize, y.sourceSize);
      case kArcSize: return Order(x.storedSize, y.storedSize);
      case kCrc: return Order(x.crc32, y.crc32);
      case kEncryption: return CompareIgnoringCase(x.encryptionLabel, y.encryptionLabel);
      case kCompression: return CompareIgnoringCase(x.compressionLabel, y.compressionLabel);
      default: return CompareIgnoringCase(names[a], names[b]);
    }
  };
  std::vector<size_t> from(rows_.size());
  std::iota(from.begin(), from.end(), size_t{0});
  const bool descending = order == Qt::DescendingOrder;
  // Descending order flips the test rather than reversing the result, so rows with equal keys keep
  // their earlier order in both directions.
  std::stable_sort(from.begin(), from.end(), [&](size_t a, size_t b) {
    const int c = compare(a, b);
    return descending ? c > 0 : c < 0;
  });

  std::vector<const Row*> sorted;
  sorted.reserve(rows_.size());
  // The inverse of `from`: from = {2, 0, 1} gives placeOf = {1, 2, 0}, so the row that was at 2 is
  // now at 0.
  std::vector<int> placeOf(rows_.size());
  for (size_t to = 0; to < from.size(); ++to) {
    sorted.push_back(rows_[from[to]]);
    placeOf[from[to]] = static_cast<int>(to);
  }
  rows_.swap(sorted);

  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  // Each stored index follows its record to the new row; without this a selection would stay at
  // the old row numbers and cover other entries.
  for (const QModelIndex& i : before) after.push_back(index(placeOf[static_cast<size_t>(i.row())], i.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ArchiveContentsModel::AppendRows(std::vector<Row> rows) {
  // Qt needs a last row no smaller than the first, which an empty batch cannot give. With 10 rows
  // present, a batch of 3 is announced as rows 10 to 12.
  if (rows.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  // Pointers are taken only after the batch is in its final place. If batches_ grows later, the
  // inner vectors are moved, which leaves their elements at the same addresses.
  batches_.push_back(std::move(rows));
  for (const Row& row : batches_.back()) rows_.push_back(&row);
  endInsertRows();
}

void ArchiveContentsModel::Clear() {
  beginResetModel();
  // The pointers go first, so that none is left pointing into a freed batch.
  rows_.clear();
  batches_.clear();
  endResetModel();
}

void ArchiveContentsModel::RemoveRows(std::vector<int> rows) {
  RemoveStoredRows(rows_, std::move(rows));
}

void ArchiveContentsModel::SetNameShown(std::function<std::string(const Row&)> shown) {
  nameShown_ = std::move(shown);
  // The names are made on request, so views only need telling to ask again. An empty list is
  // skipped because its last row would be -1.
  if (!rows_.empty()) emit dataChanged(index(0, kName), index(static_cast<int>(rows_.size()) - 1, kName));
}

}  // namespace tessaro::ui
