/*
 * Lets the user browse folders and name a file to save, keeping the list, the "Look in" box and
 * the name field on one current folder. EnterFolder is the single place that changes `folder_`;
 * the Up button, the box, folder rows and typed paths lead there. File names go through Choose,
 * which resolves the text, checks that the folder exists and emits fileChosen. The constructor
 * leaves `folder_` empty, so a folder has to be entered once before names can be resolved against
 * it.
 */
#include "selection/ui/save_file_browser.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

#include "selection/ui/file_list_model.h"
#include "selection/ui/folder_contents_model.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {

// The rows of a FolderContentsModel a save dialog lists: every folder, the files that match one of
// the chosen type's patterns; no names that begin with ".", as in a file manager.
class FileTypeFilterModel : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  // The patterns match whole names in any letter case: "*.enc" takes "A.ENC" but not "a.enc.bak".
  void SetPatterns(const QStringList& patterns) {
    patterns_.clear();
    for (const QString& p : patterns) {
      patterns_.emplace_back(QRegularExpression::wildcardToRegularExpression(p),
                             QRegularExpression::CaseInsensitiveOption);
    }
    invalidateRowsFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    // The cast relies on SaveFileBrowser's constructor setting a FolderContentsModel as the
    // source.
    const FolderEntry& e = static_cast<const FolderContentsModel*>(sourceModel())->entry(row);
    if (e.name.starts_with('.')) return false;
    if (e.folder) return true;
    const QString name = QString::fromStdString(e.name);
    for (const QRegularExpression& p : patterns_) {
      if (p.match(name).hasMatch()) return true;
    }
    return false;
  }

 private:
  std::vector<QRegularExpression> patterns_;
};

// With folder "/home/a", "../b/x.enc" becomes "/home/b/x.enc". A text such as "~name" is not
// expanded and counts as relative. cleanPath also drops a trailing slash, which is why Choose
// looks for it in the typed text.
QString ResolvePath(const QString& folder, const QString& text) {
  QString path = text;
  if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/"))) {
    path.replace(0, 1, QDir::homePath());
  } else if (!QDir::isAbsolutePath(path)) {
    path = folder + u'/' + path;
  }
  return QDir::cleanPath(path);
}

// Searching from the end lets the name itself hold parentheses: "Lists (old) (*.enc)" gives
// {"*.enc"}.
QStringList FilterPatterns(const QString& nameFilter) {
  const qsizetype open = nameFilter.lastIndexOf(u'(');
  const qsizetype close = nameFilter.lastIndexOf(u')');
  QStringList patterns;
  if (open >= 0 && close > open) {
    patterns = nameFilter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
  }
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  return patterns;
}

namespace {

QLabel* BuddyLabel(const QString& text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(field);
  return label;
}

}  // namespace

SaveFileBrowser::SaveFileBrowser(const QStringList& nameFilters, QWidget* parent) : QWidget(parent) {
  model_ = new FolderContentsModel(this);
  filter_ = new FileTypeFilterModel(this);
  filter_->setSourceModel(model_);

  lookIn_ = new QComboBox(this);
  lookIn_->setObjectName(QStringLiteral("lookInCombo"));
  // Keeps a long folder path from widening the dialog: the box asks for room for 20 characters
  // whatever its entries hold.
  lookIn_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lookIn_->setMinimumContentsLength(20);
  up_ = new QToolButton(this);
  up_->setObjectName(QStringLiteral("upButton"));
  up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  up_->setToolTip(QStringLiteral("Up One Level"));
  up_->setAccessibleName(up_->toolTip());
  // A click on the button leaves the keyboard focus where it was.
  up_->setFocusPolicy(Qt::TabFocus);

  view_ = new QTreeView(this);
  view_->setObjectName(QStringLiteral("folderView"));
  view_->setAccessibleName(QStringLiteral("Folder contents"));
  view_->setModel(filter_);
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setUniformRowHeights(true);
  view_->setAllColumnsShowFocus(true);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->header()->setStretchLastSection(true);
  view_->setColumnWidth(kColumnName, DialogUnits(this, 110, 0).width());

  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("fileNameEdit"));
  types_ = new QComboBox(this);
  types_->setObjectName(QStringLiteral("fileTypeCombo"));
  types_->addItems(nameFilters);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(BuddyLabel(QStringLiteral("Look &in:"), lookIn_, this), 0, 0);
  grid->addWidget(lookIn_, 0, 1);
  grid->addWidget(up_, 0, 2);
  grid->addWidget(view_, 1, 0, 1, 3);
  grid->addWidget(BuddyLabel(QStringLiteral("File &name:"), name_, this), 2, 0);
  grid->addWidget(name_, 2, 1, 1, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("Save as &type:"), types_, this), 3, 0);
  grid->addWidget(types_, 3, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
  setTabOrder(lookIn_, up_);
  setTabOrder(up_, view_);
  setTabOrder(view_, name_);
  setTabOrder(name_, types_);

  // `activated` comes from the user's choice alone, so FillLookIn can clear and refill the box
  // without entering a folder again.
  connect(lookIn_, &QComboBox::activated, this,
          [this](int index) { EnterFolder(lookIn_->itemData(index).toString()); });
  connect(up_, &QToolButton::clicked, this, [this] { EnterFolder(QFileInfo(folder_).path()); });
  connect(view_, &QAbstractItemView::activated, this, &SaveFileBrowser::Activate);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SaveFileBrowser::RowChanged);
  connect(name_, &QLineEdit::textChanged, this, &SaveFileBrowser::fileNameChanged);
  connect(types_, &QComboBox::currentIndexChanged, this,
          [this](int index) { filter_->SetPatterns(FilterPatterns(types_->itemText(index))); });
  // The first type was chosen by addItems before the signal was connected, so its patterns are set
  // by hand.
  filter_->SetPatterns(FilterPatterns(types_->currentText()));
}

// `folder_` changes before the signals go out, so a listener that asks for folder() or typedPath()
// gets the new place.
void SaveFileBrowser::EnterFolder(const QString& folder) {
  folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  model_->Fill(folder_.toStdString(), nullptr, nullptr);
  FillLookIn();
  up_->setEnabled(!QDir(folder_).isRoot());
  emit folderEntered(folder_);
  emit fileNameChanged();  // the same name now names a file in another folder
}

// Lists the folder and then its parents: "/home/a", "/home", "/". cdUp returns false at the root
// and ends the loop.
void SaveFileBrowser::FillLookIn() {
  lookIn_->clear();
  QDir dir(folder_);
  do {
    lookIn_->addItem(dir.path(), dir.path());
  } while (dir.cdUp());
}

int SaveFileBrowser::labelColumnWidth() const {
  int width = 0;
  for (const QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    width = std::max(width, label->sizeHint().width());
  }
  return width;
}

void SaveFileBrowser::SetFileName(const QString& name) { name_->setText(name); }

QString SaveFileBrowser::typedPath() const {
  return name_->text().isEmpty() ? QString() : ResolvePath(folder_, name_->text());
}

void SaveFileBrowser::Choose() {
  const QString text = name_->text();
  if (text.isEmpty()) return;
  const QString path = ResolvePath(folder_, text);
  const QFileInfo chosen(path);
  if (chosen.isDir()) {
    EnterFolder(path);
    // Left in place, "sub" would now mean a "sub" inside the folder just entered.
    name_->clear();
    return;
  }
  // Typed as a folder but not one: "new/" must not be chosen as a file "new".
  if (text.endsWith(u'/')) {
    WarnMissingFolder(path);
    return;
  }
  if (!chosen.dir().exists()) {
    WarnMissingFolder(chosen.path());
    return;
  }
  // Both sides are clean absolute paths, so they can be compared as text. The field is cut to the
  // bare name because "sub/x.enc" would otherwise be looked up inside "sub"; `path` was resolved
  // earlier and still holds.
  if (chosen.path() != folder_) {
    EnterFolder(chosen.path());
    name_->setText(chosen.fileName());
  }
  emit fileChosen(path);
}

void SaveFileBrowser::WarnMissingFolder(const QString& folder) {
  QMessageBox box(QMessageBox::Warning, window()->windowTitle(),
                  QStringLiteral("The folder \"%1\" does not exist.").arg(folder), QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("missingFolderBox"));
  box.exec();
  name_->setFocus();
  name_->selectAll();
}

void SaveFileBrowser::Activate(const QModelIndex& index) {
  const FolderEntry& e = model_->entry(filter_->mapToSource(index).row());
  if (e.folder) {
    // The path becomes a QString of its own before EnterFolder refills the model, so it no longer
    // depends on `e`.
    EnterFolder(QString::fromStdString(e.path));
    return;
  }
  // Going through the name field gives an activated file the same checks as a typed one.
  name_->setText(QString::fromStdString(e.name));
  Choose();
}

// Moving onto a folder row, or having no current row, leaves the name field as it is.
void SaveFileBrowser::RowChanged(const QModelIndex& index) {
  if (!index.isValid()) return;
  const FolderEntry& e = model_->entry(filter_->mapToSource(index).row());
  if (!e.folder) name_->setText(QString::fromStdString(e.name));
}

// Enter is accepted here so that it does not travel on to the surrounding dialog and press its
// default button; other keys pass on as usual.
void SaveFileBrowser::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QWidget::keyPressEvent(event);
    return;
  }
  // The list has acted on Enter already (activated); anywhere else it means the name field.
  if (!view_->hasFocus() || !view_->currentIndex().isValid()) Choose();
  event->accept();
}

}  // namespace tessaro::ui
