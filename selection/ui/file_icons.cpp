/*
 * Answers icon and type-name questions from a path's text alone, keeping one cached answer per
 * lower-case suffix. Both routes take the suffix the same way and ask the MIME database only on
 * the first miss. The icon cache has no lock and belongs to one thread, while the type-name cache
 * is guarded by a mutex.
 */
#include "selection/ui/file_icons.h"

#include <QFileIconProvider>
#include <QHash>
#include <QMimeDatabase>

#include <mutex>
#include <string>
#include <unordered_map>

#include "selection/file_type_name.h"

namespace tessaro::ui {
namespace {

QString SuffixOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  // The dot must come after the first character of the last path component: "/a/b.TXT" gives
  // "txt", while "/a/.bashrc" and "/a.d/file" give an empty suffix.
  return dot > slash + 1 ? path.mid(dot + 1).toLower() : QString();
}

}  // namespace

QIcon IconForPath(const QString& path, bool isFolder) {
  static QFileIconProvider provider;
  if (isFolder) {
    static const QIcon folder = provider.icon(QAbstractFileIconProvider::Folder);
    return folder;
  }
  // Icons are asked for on the user-interface thread only, by the views.
  static QHash<QString, QIcon> bySuffix;
  const QString suffix = SuffixOf(path);
  auto it = bySuffix.constFind(suffix);
  if (it != bySuffix.constEnd()) return *it;
  static const QIcon plain = provider.icon(QAbstractFileIconProvider::File);
  QIcon icon = plain;
  if (!suffix.isEmpty()) {
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!mime.isDefault()) icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), plain));
  }
  bySuffix.insert(suffix, icon);
  return icon;
}

void InstallDesktopTypeNames() {
  SetFileTypeNameProvider([](const std::string& path) {
    // Nodes may be made on a job's thread too.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> bySuffix;
    const QString qpath = QString::fromStdString(path);
    const std::string suffix = SuffixOf(qpath).toStdString();
    if (suffix.empty()) return BuiltInFileTypeName(path);
    // Held through lookup and insert, so two threads asking for a new suffix cannot change the map
    // at once.
    std::lock_guard lock(mutex);
    auto it = bySuffix.find(suffix);
    if (it != bySuffix.end()) return it->second;
    std::string name;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(qpath, QMimeDatabase::MatchExtension);
    if (!mime.isDefault()) name = mime.comment().toStdString();
    if (name.empty()) name = BuiltInFileTypeName(path);
    bySuffix.emplace(suffix, name);
    return name;
  });
}

}  // namespace tessaro::ui
