/*
 * Reads one folder into plain records and serves them to the views as a flat four-column table.
 * Fill does all the disk access inside a model reset, dropping entries that cannot be examined,
 * are neither file nor folder, or fail the filter. data then formats texts and icons from the
 * records on request, and sort reorders the same records in place. Both orderings go through
 * CompareEntries, but only Fill puts folders ahead of files.
 */
#include "selection/ui/folder_contents_model.h"

#include <QApplication>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/file_time_text.h"
#include "resources/message_ids.h"
#include "selection/file_type_name.h"
#include "selection/filter.h"
#include "selection/ui/file_icons.h"
#include "selection/ui/file_list_model.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

// Returns a negative, zero or positive number like strcasecmp. Dates and sizes are compared, not
// subtracted, because an unsigned 1 - 2 would wrap to a huge positive value. Names that differ
// only in case, such as README and readme, count as equal.
int CompareEntries(const FolderEntry& a, const FolderEntry& b, int column) {
  switch (column) {
    case kColumnModified: return a.modified < b.modified ? -1 : (a.modified > b.modified ? 1 : 0);
    case kColumnSize: return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    case kColumnType: return ::strcasecmp(a.type.c_str(), b.type.c_str());
    default: return ::strcasecmp(a.name.c_str(), b.name.c_str());
  }
}

}  // namespace

FolderContentsModel::FolderContentsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces the whole content. If the folder cannot be opened the model ends up empty, though
// folder() still returns the requested path.
void FolderContentsModel::Fill(const std::string& folder, const FilterSet* filter, UiSink* owner) {
  beginResetModel();
  folder_ = folder;
  entries_.clear();
  if (DIR* dir = ::opendir(folder.c_str())) {
    // Avoids a doubled slash: "/" gives "/a" and "/home" gives "/home/a".
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (dirent* e = ::readdir(dir)) {
      const std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      FolderEntry entry;
      entry.name = e->d_name;
      entry.path = prefix + entry.name;
      struct stat st {};
      // stat follows links, so a link to a folder is listed as a folder and a link to a file shows
      // the target's size and time.
      if (::stat(entry.path.c_str(), &st) != 0) continue;  // a dangling link is no file-system item
      entry.folder = S_ISDIR(st.st_mode);
      if (!entry.folder && !S_ISREG(st.st_mode)) continue;  // pipes and devices cannot be added
      if (!entry.folder) {
        entry.size = static_cast<uint64_t>(st.st_size);
        entry.modified = FileTimeFromTimespec(st.st_mtim);
        if (filter) {
          FilterSet candidate;
          // A file whose filter data cannot be obtained is left out, just like one that does not
          // match.
          if (!GetFilterFromPidl(owner, entry.path, candidate) || !MatchFilter(filter, &candidate)) continue;
        }
      }
      entry.type = entry.folder ? "Folder" : FileTypeName(entry.path);
      entries_.push_back(std::move(entry));
    }
    ::closedir(dir);
  }
  // The desktop's own order: folders first, then by name.
  std::sort(entries_.begin(), entries_.end(), [](const FolderEntry& a, const FolderEntry& b) {
    // Must be decided before the names: std::sort needs one consistent order, and this test keeps
    // folders and files in two separate blocks.
    if (a.folder != b.folder) return a.folder;
    return CompareEntries(a, b, kColumnName) < 0;
  });
  endResetModel();
}

int FolderContentsModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so a valid parent has to report zero or a tree view would look for
  // nested rows.
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int FolderContentsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant FolderContentsModel::data(const QModelIndex& index, int role) const {
  // entry() does not check its row, so the bound is tested here first.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const FolderEntry& e = entry(index.row());
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kColumnName: return ToQString(e.name);
      case kColumnModified: return e.folder ? QString() : ToQString(DateTimeText(e.modified));
      case kColumnSize: {
        if (e.folder) return QString();
        char buf[32];
        // Pads to ten characters, so 1234 gets six leading spaces. Longer numbers are not cut, and
        // the buffer holds the 20 digits of the largest 64-bit value.
        std::snprintf(buf, sizeof buf, "%10llu", static_cast<unsigned long long>(e.size));
        return QString::fromLatin1(buf);
      }
      case kColumnType: return ToQString(e.type);
      default: return {};
    }
  }
  if (role == Qt::DecorationRole && index.column() == kColumnName) return IconForPath(ToQString(e.path), e.folder);
  if (role == Qt::TextAlignmentRole && index.column() == kColumnSize) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant FolderContentsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole && section == kColumnSize) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  // Indexed by column number, so the order must match the kColumn values. The range test below
  // runs before the array is read.
  const int ids[] = {kMsgColumnName, kMsgColumnModified, kMsgColumnSize, kMsgColumnType};
  return section >= 0 && section < kColumnCount ? Text(ids[section]) : QVariant();
}

// Unlike Fill, this does not group folders. By size or date they compare as 0, so they lead in
// ascending order and trail in descending order.
void FolderContentsModel::sort(int column, Qt::SortOrder order) {
  // Has to be sent before the records move, so that views can save what they hold as persistent
  // indexes.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Selections are dropped: the rows are few compared with a wizard's list.
  const QModelIndexList before = persistentIndexList();
  const bool descending = order == Qt::DescendingOrder;
  std::stable_sort(entries_.begin(), entries_.end(), [column, descending](const FolderEntry& a, const FolderEntry& b) {
    const int c = CompareEntries(a, b, column);
    // Descending swaps the test instead of negating it, since a negated test would call equal rows
    // less than each other and break the sort's rules. Equal rows keep their earlier order: a(5),
    // b(5), c(7) by size descending gives c, a, b.
    return descending ? c > 0 : c < 0;
  });
  // Every saved index is mapped to an invalid one. Left alone, the indexes would keep their row
  // numbers and point at different entries after the sort. Both lists must have the same length.
  changePersistentIndexList(before, QModelIndexList(before.size()));
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace tessaro::ui
