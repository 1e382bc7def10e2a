#pragma once
// A wizard's file list on screen: the list view (control 2061) over the wizard's FileList, its status
// line (2188 "%lu file(s) ", 2189 "%s bytes "), the progress bar 2190, and the commands of its menus:
// sorting, removing rows, list files, and files and folders dropped from a file manager.
//
// It is the list view the engine's loops hand their nodes to (FileListView), so Add Items, list files
// and drops all show their files through the same adder.

#include <QWidget>

#include <functional>
#include <memory>

#include "selection/file_list.h"
#include "selection/ui/file_list_model.h"
#include "selection/ui/list_sort_state.h"

class QLabel;
class QMenu;
class QProgressBar;
class QUrl;

namespace tessaro {
struct FilterSet;
class UiSink;
}  // namespace tessaro

namespace tessaro::ui {

class ItemViewStack;
class SelectionOwner;

// What the list works with; the wizard fills it from its settings when it opens.
struct FileListSetup {
  int wizard = 0;                         // ActiveWizard: picks the list-file dialogs' texts
  bool sorted = true;                     // the wizard's "Sort ListView"
  bool* confirmCancel = nullptr;          // the wizard's running "Confirm Cancel"
  const FilterSet* dropFilter = nullptr;  // files dropped must match it; null: every file
  // The decryption wizard's test; a node it refuses is removed from the list and gets no row.
  std::function<bool(const FileListNode&)> accept;
};

class FileListPanel : public QWidget, public FileListView {
  Q_OBJECT
 public:
  FileListPanel(FileList& list, FileListSetup setup, QWidget* parent = nullptr);
  ~FileListPanel() override;

  FileList& list() const { return list_; }
  const FileListSetup& setup() const { return setup_; }
  FileListModel* model() const { return model_; }
  ItemViewStack* view() const { return view_; }
  UiSink* owner() const;
  bool busy() const { return busy_; }

  // FileListView.
  void AddNodeToListView(FileListNode* node) override;
  void DeleteAllRows() override;
  void SetProgressRange(uint64_t upper) override;
  void StepProgress() override;
  void ResetProgress() override;
  void FocusFirstRow() override;

  // Shows every node of the list again (counts start from zero).
  void Rebuild();
  // "%lu file(s) " and "%s bytes " of SelectedFileCount and SelectedByteCount.
  void RefreshStatus();
  // After another dialog added through this view: its last rows and the counts are shown at once.
  void ShowAdded();

  // Sorting (rule of each column in FileListModel): a header click sorts by its column, reversing the
  // direction when it was the column sorted last; the Sort menu picks the column and the direction.
  void SortByColumn(int column);
  void SetSortDescending(bool descending);
  const ListSortState& sortState() const { return sort_; }

  // "Delete from List": removes rows and frees their nodes, lowering the counts.
  void RemoveSelected();
  void RemoveNotSelected();
  void RemoveAll();

  // "Open": asks for a list file and merges it. "Save As": asks for a name and writes the list; nothing
  // with an empty list. The path forms do the same without asking. True on success.
  bool OpenListFile();
  bool OpenListFile(const QString& path);
  bool SaveListFileAs();
  bool SaveListFile(const QString& path);
  QString currentListFile() const { return listFile_; }

  // Files and folders dropped (or given as local-file URLs): folders are walked, files added.
  void AddUrls(const QList<QUrl>& urls);

  // Menu parts of the wizards' list-view menus.
  void FillDeleteMenu(QMenu* menu);
  void FillSortMenu(QMenu* menu);
  void FillViewMenu(QMenu* menu);

 signals:
  void busyChanged(bool busy);
  // The rows or the counts changed.
  void listChanged();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetBusy(bool busy);
  void RemoveRows(const std::vector<int>& rows);
  void ApplySort();

  FileList& list_;
  FileListSetup setup_;
  FileListModel* model_;
  ItemViewStack* view_;
  QLabel* files_;
  QLabel* bytes_;
  QProgressBar* progress_;
  std::unique_ptr<SelectionOwner> owner_;
  QString listFile_;
  bool busy_ = false;
  ListSortState sort_;
};

}  // namespace tessaro::ui
