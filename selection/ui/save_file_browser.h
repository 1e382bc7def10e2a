#pragma once
// The body of a save-file dialog the program owns: "Look in" with the browsed folder and its parents,
// an Up button, the folder's contents (folders first, then the files that match the chosen type),
// "File name:" and "Save as type:". The dialog around it adds its own buttons and decides whether a
// chosen file is taken.
//
// The name field takes a name in the browsed folder, a path relative to it, an absolute path or "~/":
// a folder is entered, a file in another folder enters that folder first and is then chosen.
// Enter (in the field, on a row or anywhere in the body) and double-clicking a row do the same.

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QModelIndex;
class QToolButton;
class QTreeView;

namespace tessaro::ui {

class FolderContentsModel;
class FileTypeFilterModel;

class SaveFileBrowser : public QWidget {
  Q_OBJECT
 public:
  // `nameFilters` as FileDialogFilterList makes them ("Name (*.x *.y)"); the first one is chosen.
  explicit SaveFileBrowser(const QStringList& nameFilters, QWidget* parent = nullptr);

  // Lists `folder` (made absolute and clean) and announces it with folderEntered.
  void EnterFolder(const QString& folder);
  void SetFileName(const QString& name);

  QString folder() const { return folder_; }
  // The path the name field names now (see ResolvePath); empty while the field is empty.
  QString typedPath() const;

  // Acts on the name field as Enter does: enters a folder, or chooses a file (fileChosen). A folder
  // part that does not exist is reported in a message box.
  void Choose();

  QLineEdit* nameField() const { return name_; }
  QComboBox* lookIn() const { return lookIn_; }
  QComboBox* types() const { return types_; }
  QToolButton* upButton() const { return up_; }
  QTreeView* view() const { return view_; }
  // The width of the labels' column, so that rows the dialog adds below line up with the fields.
  int labelColumnWidth() const;

 signals:
  void folderEntered(const QString& folder);
  void fileNameChanged();
  void fileChosen(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Activate(const QModelIndex& index);
  void RowChanged(const QModelIndex& index);
  void FillLookIn();
  void WarnMissingFolder(const QString& folder);

  QString folder_;
  FolderContentsModel* model_;
  FileTypeFilterModel* filter_;
  QComboBox* lookIn_;
  QToolButton* up_;
  QTreeView* view_;
  QLineEdit* name_;
  QComboBox* types_;
};

// `text` as the name field of a dialog browsing `folder` means it: "~" and "~/..." from the home
// folder, an absolute path as it is, anything else relative to `folder`; "." and ".." resolved.
QString ResolvePath(const QString& folder, const QString& text);

// The patterns of a filter "Name (*.x *.y)": {"*.x", "*.y"}; {"*"} when it names none.
QStringList FilterPatterns(const QString& nameFilter);

}  // namespace tessaro::ui
