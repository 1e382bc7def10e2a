#pragma once
// The folder tree of Add Items and the folder browser: the user's home folder (the stand-in for the
// desktop) and the file system's root at the top, folders only, each folder's sub-folders read when
// its node is first expanded and sorted by name. Folders whose names begin with "." are not shown, as
// in a file manager.

#include <QTreeWidget>

namespace tessaro::ui {

class FolderTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit FolderTree(QWidget* parent = nullptr);

  // Expands the way down to `path` and selects it; when it is not in the tree, the nearest folder
  // found on the way. Returns the path selected.
  QString SelectPath(const QString& path);

  // The full path of the selected node; empty when none.
  QString selectedPath() const;
  static QString PathOf(const QTreeWidgetItem* item);

 signals:
  // A node was selected (by the user or by SelectPath).
  void folderSelected(const QString& path);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Populate(QTreeWidgetItem* item);
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, const QString& path);
};

}  // namespace tessaro::ui
