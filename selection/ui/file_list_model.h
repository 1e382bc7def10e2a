#pragma once
// The rows of a list view over a FileList: each row is a pointer to its node, and every text is read from
// the node when the view asks for it, so a selection of hundreds of thousands of files costs one pointer
// per row and no widget item at all.
//
// New rows go to the top (AddNodeToListView). They are collected and announced to the views in one
// insertion when the event loop next runs, at most every 200 ms once the list is large (or at Flush),
// so that a long add does not pay a view update per file.

#include <QUrl>

#include <cstdint>
#include <deque>
#include <vector>

#include "selection/file_list.h"

#include "widgets/row_list_model.h"

namespace tessaro::ui {

// Columns of a file list view, in order.
enum FileListColumn : int { kColumnName = 0, kColumnModified = 1, kColumnSize = 2, kColumnType = 3, kColumnCount = 4 };

class FileListModel : public RowListModel {
  Q_OBJECT
 public:
  explicit FileListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Sorts the rows by a column's rule: names and types case-insensitively, dates by tModified, sizes by
  // dwSize; the selection follows its rows.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Files and folders dropped from a file manager arrive as "text/uri-list" (urlsDropped).
  QStringList mimeTypes() const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

  // A new row at the top, shown at the next Flush.
  void PrependNode(FileListNode* node);
  // Announces the rows added since the last call.
  void Flush();
  // Removes every row (the nodes stay in their list).
  void Clear();
  // Removes the given rows (the nodes stay in their list); `rows` in any order.
  void RemoveRows(std::vector<int> rows);

  FileListNode* NodeAt(int row) const;
  int rowsIncludingPending() const { return static_cast<int>(rows_.size() + pending_.size()); }

 signals:
  void urlsDropped(const QList<QUrl>& urls);

 private:
  std::deque<FileListNode*> rows_;
  std::vector<FileListNode*> pending_;
  bool flushQueued_ = false;
};

// The sort rule of one column: negative, zero or positive like strcmp, ascending.
int CompareNodes(const FileListNode& a, const FileListNode& b, int column);

}  // namespace tessaro::ui
