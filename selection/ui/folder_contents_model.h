#pragma once
// The right-hand list of Add Items: the entries of one folder (folders, files and hidden items) with
// their name, last-write time, size and type. Rows are plain records read once when the folder is
// filled; the texts are made when a view asks for them.

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_time.h"

namespace tessaro {
struct FilterSet;
class UiSink;
}  // namespace tessaro

namespace tessaro::ui {

struct FolderEntry {
  std::string path;
  std::string name;  // the file-name part
  bool folder = false;
  uint64_t size = 0;      // 0 for folders and files that cannot be read
  FileTime modified = 0;  // 0 likewise
  std::string type;
};

class FolderContentsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit FolderContentsModel(QObject* parent = nullptr);

  // Reads `folder`. With `filter`, a file is listed only when the filter matches it (folders are always
  // listed, so that they can still be walked). Rows come folders first, then by name.
  void Fill(const std::string& folder, const FilterSet* filter, UiSink* owner);
  const std::string& folder() const { return folder_; }
  const FolderEntry& entry(int row) const { return entries_[static_cast<size_t>(row)]; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Name and type case-insensitively, date and size by value.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  std::string folder_;
  std::vector<FolderEntry> entries_;
};

}  // namespace tessaro::ui
