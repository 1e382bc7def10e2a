#pragma once
// The rows of an archive contents list: one entry record per row, with the archive it came from. Every
// text is made from the record when a view asks for it, so a listing of hundreds of thousands of entries
// costs one record per row and no widget item. Sorting and removing move row pointers, not records.

#include <QIcon>

#include <functional>
#include <string>
#include <vector>

#include "archive/entry_record.h"
#include "selection/ui/list_sort_state.h"

#include "widgets/row_list_model.h"

namespace tessaro::ui {

class ArchiveContentsModel : public RowListModel {
  Q_OBJECT
 public:
  // Columns in order: "Name", "Modified", "OrgSize", "ArcSize", "CRC", "Encryption", "Compression".
  enum Column : int { kName, kModified, kOrgSize, kArcSize, kCrc, kEncryption, kCompression, kColumnCount };
  struct Row {
    int archive = 0;  // index into the caller's list of archives
    ArchiveEntryRecord record;
  };

  explicit ArchiveContentsModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Sorts by a column's key: the shown name and the labels ignoring case, the time value, the sizes and
  // the check value as numbers. Equal keys keep their order; the selection follows its rows.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Appends `rows` at the end in one insertion: callers hand over batches, not single rows.
  void AppendRows(std::vector<Row> rows);
  void Clear();
  // Removes the given rows, in any order (duplicates and rows out of range are ignored).
  void RemoveRows(std::vector<int> rows);

  // `row` must be below rowCount().
  const Row& RowAt(int row) const { return *rows_[static_cast<size_t>(row)]; }

  // What the Name column shows of a row; null (the default) shows the whole stored name. The
  // decryption wizard shows the name without the part its restore mode drops.
  void SetNameShown(std::function<std::string(const Row&)> shown);
  std::string NameShown(const Row& row) const;

 private:
  QString Cell(const Row& row, int column) const;

  // The batches as they were handed over, never moved again (a batch of 100,000 rows moved on the
  // user-interface thread would stall it), and the rows in their shown order. Removed rows stay in their
  // batch until Clear.
  std::vector<std::vector<Row>> batches_;
  std::vector<const Row*> rows_;
  std::function<std::string(const Row&)> nameShown_;
  QIcon icon_;
};

// The "Sort" menu of a contents list: "by Name" 110, "by Date" 112, "by ASize" 114, "by OSize" 111,
// "by CRC" 115, "by Encryption" 116, "by Compression" 117.
extern const SortMenuEntry kContentsSortEntries[7];

}  // namespace tessaro::ui
