#pragma once
// "Add Items" (dialog 297): the folder tree on the left, the contents of the chosen folder on the
// right, the four filter pages above them. The chosen items are added to the wizard's list and handed to
// the wizard's list view as they are found; a long add keeps the window live and can be aborted.
//
// The dialog edits WorkingFilter (started from CurrentFilter) and commits it to CurrentFilter when it
// closes, which it always does through OK, Escape or the close box.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "selection/ui/filter_pages.h"
#include "selection/ui/list_sort_state.h"
#include "widgets/tessaro_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace tessaro {
class FileList;
class FileListView;
}  // namespace tessaro

namespace tessaro::ui {

class FolderContentsModel;
class FolderTree;
class ItemViewStack;
class SelectionOwner;

// The active wizard's settings that Add Items reads, and the ones it hands back when it closes.
struct AddItemsSettings {
  int wizard = 0;                 // ActiveWizard
  bool sorted = true;             // "Sort ListView"
  bool applyFilter = true;        // "Apply Filter" (in and out)
  bool recurse = true;            // "Recurse Folder" / "Recurse SubFolder" (in and out)
  std::string addFolder;          // "Add Folder" (in and out)
  bool confirmCancel = true;      // running "Confirm Cancel" (the question can switch it off)
  bool saveLastAddFolder = true;  // "Save last Add Folder"
  bool loggedIn = false;          // the user has logged in (in and out)
  // Registry writes, used only after a login: the wizard's "Add Folder", a filter page's values.
  std::function<bool(const std::string& folder)> writeAddFolder;
  FilterValueWriter writeFilterValue;
  // "Login": the login dialog, then the settings read again. True when the user is logged in now.
  std::function<bool(QWidget* owner)> login;
};

// Which rows an Add command takes.
enum class AddRowsMode { All = 500, Marked = 501, NotMarked = 502 };

class AddItemsDialog : public TessaroDialog {
  Q_OBJECT
 public:
  AddItemsDialog(QWidget* owner, FileList& list, FileListView& view, AddItemsSettings& settings);
  ~AddItemsDialog() override;

  // The Add command; returns when every row was looked at or the add was aborted.
  void AddRows(AddRowsMode mode);
  bool busy() const { return busy_; }
  QString currentFolder() const { return currentFolder_; }
  FolderTree* tree() const { return tree_; }
  ItemViewStack* contents() const { return contents_; }
  FolderContentsModel* contentsModel() const { return contentsModel_; }
  FilterPage* page() const { return page_; }
  // The right-click menu of the contents list (ADDLV); the caller owns it.
  QMenu* BuildListMenu();

  void done(int result) override;
  void reject() override;

 protected:
  void FillContextMenu(QMenu* menu) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowFolder(const QString& path);
  void RefillContents();
  void RefreshControls();
  void SetBusy(bool busy);
  void ShowPage(int index);
  void OkOrAbort();
  void Commit();
  void LoadFilter();
  void SaveFilterAs();
  void Login();
  void SetStatus(const QString& files);

  FileList& list_;
  FileListView& view_;
  AddItemsSettings& settings_;
  std::unique_ptr<SelectionOwner> owner_;
  bool busy_ = false;
  bool filter_;
  bool recurse_;
  QString currentFolder_;
  ListSortState sort_;

  QTabWidget* tabs_;
  FilterPage* page_ = nullptr;
  int pageIndex_ = 0;
  QCheckBox* filterBox_;
  QCheckBox* recursiveBox_;
  QPushButton* defaults_;
  QPushButton* save_;
  QPushButton* apply_;
  QPushButton* load_;
  QPushButton* saveAs_;
  QLineEdit* folderLine_;
  QSplitter* splitter_;
  FolderTree* tree_;
  FolderContentsModel* contentsModel_;
  ItemViewStack* contents_;
  QLabel* files_;
  QLabel* bytes_;
  QProgressBar* progress_;
  QPushButton* ok_;
};

// Runs the dialog modally over `owner`; `settings` holds the wizard's settings afterwards.
void RunAddItemsDialog(QWidget* owner, FileList& list, FileListView& view, AddItemsSettings& settings);

}  // namespace tessaro::ui
