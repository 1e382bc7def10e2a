/*
 * Shows folders as a tree that is read from disk piece by piece. Each node carries its full path
 * and a mark telling whether its children were read. Populate fills a node on its first expansion,
 * or when SelectPath walks through it on the way down to a wanted folder. A change of the current
 * node, by click, context menu or SelectPath, is passed on through folderSelected.
 */
#include "selection/ui/folder_tree.h"

#include <QApplication>
#include <QCollator>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QUrl>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace tessaro::ui {
namespace {

// The full path is stored because a node's text is just the last part of it. The second role is
// unset on a new node and then reads as false.
constexpr int kPathRole = Qt::UserRole;
constexpr int kPopulatedRole = Qt::UserRole + 1;

// The directory entry usually settles the question without a stat call. Links, and file systems
// that report no type, need stat, which follows the link; a dangling link is then no folder.
bool IsFolder(const std::string& parent, const dirent* e) {
  if (e->d_type == DT_DIR) return true;
  if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return false;
  struct stat st {};
  return ::stat((parent + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Names of the shown sub-folders of `path`; with `firstOnly` it stops at the first.
QStringList SubFolders(const QString& path, bool firstOnly) {
  QStringList names;
  const std::string folder = path.toStdString();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;  // unreadable: shown without children, no error box
  while (dirent* e = ::readdir(dir)) {
    // The dot test also drops "." and "..", without which every readable folder would seem to
    // contain a sub-folder.
    if (e->d_name[0] == '.' || !IsFolder(folder, e)) continue;
    names << QString::fromLocal8Bit(e->d_name);
    if (firstOnly) break;
  }
  ::closedir(dir);
  return names;
}

// The root already ends in a slash: "/" and "home" give "/home", while "/home" and "a" give
// "/home/a".
QString Join(const QString& folder, const QString& name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  // Long names scroll sideways instead of being cut.
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  static QFileIconProvider icons;
  const QString home = QDir::homePath();
  // The home node must be added first and the root second, because SelectPath addresses them as
  // top-level items 0 and 1.
  QTreeWidgetItem* desktop = AddNode(nullptr, QDir(home).dirName(), home);
  desktop->setIcon(0, icons.icon(QAbstractFileIconProvider::Desktop));
  QTreeWidgetItem* root = AddNode(nullptr, QStringLiteral("/"), QStringLiteral("/"));
  root->setIcon(0, icons.icon(QAbstractFileIconProvider::Computer));
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Populate(item); });
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The current item is null when nothing is current, and then no signal is sent.
    if (item) emit folderSelected(PathOf(item));
  });
}

QTreeWidgetItem* FolderTree::AddNode(QTreeWidgetItem* parent, const QString& text, const QString& path) {
  static QFileIconProvider icons;
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, text);
  item->setData(0, kPathRole, path);
  item->setIcon(0, icons.icon(QAbstractFileIconProvider::Folder));
  // Looks for one sub-folder to decide on the expand arrow without creating children. Populating a
  // folder with 50 sub-folders thus opens 51 directories, one for the list and one for each new
  // node.
  item->setChildIndicatorPolicy(SubFolders(path, true).isEmpty() ? QTreeWidgetItem::DontShowIndicator
                                                                 : QTreeWidgetItem::ShowIndicator);
  return item;
}

QString FolderTree::PathOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kPathRole).toString() : QString();
}

QString FolderTree::selectedPath() const { return PathOf(currentItem()); }

void FolderTree::Populate(QTreeWidgetItem* item) {
  if (item->data(0, kPopulatedRole).toBool()) return;
  // Marked as read before the work starts. SelectPath populates a node and then expands it, which
  // calls this again through itemExpanded; without the mark the children would be added twice.
  // Folders created later do not appear in a node already read.
  item->setData(0, kPopulatedRole, true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString path = PathOf(item);
  QStringList names = SubFolders(path, false);
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  for (const QString& name : names) AddNode(item, name, Join(path, name));
  // The sub-folder found when the node was made may be gone by now, so the arrow is taken away.
  if (names.isEmpty()) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  QApplication::restoreOverrideCursor();
}

// Walks one level deeper per round and stops at the first folder with no matching child. With home
// "/home/u", the path "/home/u/docs/x" goes from home to docs and ends there if x is missing. A
// path through a hidden folder stops at that folder's parent, and an empty path ends at the root.
QString FolderTree::SelectPath(const QString& wanted) {
  const QString path = QDir::cleanPath(wanted);
  auto within = [&](const QString& folder) {
    // The added slash keeps "/home/u2" from counting as a folder below "/home/u".
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
  };
  // The home folder when the path lies below it, else the root.
  QTreeWidgetItem* item = topLevelItem(within(PathOf(topLevelItem(0))) ? 0 : 1);
  while (PathOf(item) != path) {
    // Children exist only after this call, so it must come before the search through them.
    Populate(item);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < item->childCount() && !next; ++i) {
      if (within(PathOf(item->child(i)))) next = item->child(i);
    }
    if (!next) break;
    item->setExpanded(true);
    item = next;
  }
  setCurrentItem(item);
  scrollToItem(item);
  // Scrolling to a deep node can shift the view sideways; this returns to the left edge.
  horizontalScrollBar()->setValue(0);
  return PathOf(item);
}

void FolderTree::contextMenuEvent(QContextMenuEvent* event) {
  // itemAt expects viewport coordinates, so the global position is converted.
  QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
  if (!item) return;
  // Makes the clicked node current first, so listeners of folderSelected follow to the folder the
  // menu acts on.
  setCurrentItem(item);
  // The desktop's own commands for a folder: open it in the file manager.
  QMenu menu(this);
  const QString path = PathOf(item);
  menu.addAction(QStringLiteral("Open"), this, [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
  menu.addAction(item->isExpanded() ? QStringLiteral("Collapse") : QStringLiteral("Expand"), this,
                 [item] { item->setExpanded(!item->isExpanded()); });
  menu.exec(event->globalPos());
}

}  // namespace tessaro::ui
