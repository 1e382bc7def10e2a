/*
 * Keeps the nodes of a FileList, the model's rows and the counters SelectedFileCount and
 * SelectedByteCount in step while the user adds, removes, sorts, opens and saves. New nodes get
 * their rows in AddNodeToListView, whether Rebuild, a list file or a drop supplies them. Rows can
 * wait in the model until Flush, so the code flushes before it reads row numbers or the selection.
 * busy_ shuts out removing, dropping, opening and saving during a long run, because such a run may
 * handle user events in between.
 */
#include "selection/ui/file_list_panel.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QTreeView>
#include <QUrl>

#include "platform/abort_request.h"
#include "platform/errors.h"
#include "resources/messages.h"
#include "selection/filter.h"
#include "selection/folder_walk.h"
#include "selection/list_file.h"
#include "selection/ui/file_count_status.h"
#include "selection/ui/item_view_stack.h"
#include "selection/ui/list_file_dialogs.h"
#include "selection/ui/selection_owner.h"
#include "widgets/dialog_support.h"
#include "widgets/modal_answers.h"

namespace tessaro::ui {
namespace {

// The status line is refreshed when the count reaches a multiple of 50, not for each node. After
// 120 nodes counted from zero it last showed 100, so whoever adds nodes must call RefreshStatus or
// ShowAdded at the end.
constexpr uint64_t kStatusEvery = 50;

}  // namespace

FileListPanel::FileListPanel(FileList& list, FileListSetup setup, QWidget* parent)
    : QWidget(parent), list_(list), setup_(std::move(setup)) {
  model_ = new FileListModel(this);
  view_ = new ItemViewStack(model_, this);
  view_->NameViews(QStringLiteral("Selected files"));
  view_->setObjectName(ControlName(2061));
  QTreeView* details = view_->details();
  view_->UseFileColumnWidths();
  view_->details()->setTextElideMode(Qt::ElideMiddle);  // the file name stays readable
  connect(details->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
  connect(model_, &FileListModel::urlsDropped, this, [this](const QList<QUrl>& urls) { AddUrls(urls); });
  details->installEventFilter(this);
  view_->icons()->installEventFilter(this);

  const FileCountStatus counts = MakeFileCountStatus(this);
  files_ = counts.files;
  bytes_ = counts.bytes;
  progress_ = counts.progress;
  // An idle bar stands at 0 of 1. A range of 0 to 0 would make Qt show its busy animation instead.
  progress_->setRange(0, 1);
  progress_->setValue(0);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_, 0, 0, 1, 3);
  layout->addWidget(files_, 1, 0);
  layout->addWidget(bytes_, 1, 1);
  layout->addWidget(progress_, 1, 2);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(0, 1);
  setFocusProxy(view_);

  owner_ = std::make_unique<SelectionOwner>(this);
  // Needs files_ and bytes_. It shows the counters as they stand; nodes already in the list get no
  // rows until Rebuild.
  RefreshStatus();
}

FileListPanel::~FileListPanel() = default;

UiSink* FileListPanel::owner() const { return owner_.get(); }

// Expects a node that is already in list_. A refused node is erased here before it is counted, so
// callers must read pNext beforehand and not touch the node after the call.
void FileListPanel::AddNodeToListView(FileListNode* node) {
  if (setup_.accept && !setup_.accept(*node)) {
    list_.Erase(node);
    return;
  }
  model_->PrependNode(node);
  CountShownNode(*node);
  if (SelectedFileCount % kStatusEvery == 0) RefreshStatus();
}

// Drops the rows but leaves the nodes and both counters alone, unlike RemoveAll.
void FileListPanel::DeleteAllRows() {
  model_->Clear();
  emit listChanged();
}

void FileListPanel::SetProgressRange(uint64_t upper) {
  // QProgressBar works with int, so a larger total is capped: 3,000,000,000 becomes 2,147,483,647.
  progress_->setRange(0, static_cast<int>(std::min<uint64_t>(upper, INT32_MAX)));
  progress_->setValue(0);
}

void FileListPanel::StepProgress() {
  if (progress_->value() < progress_->maximum()) progress_->setValue(progress_->value() + 1);
}

void FileListPanel::ResetProgress() {
  progress_->setRange(0, 1);
  progress_->setValue(0);
}

void FileListPanel::FocusFirstRow() {
  model_->Flush();
  if (model_->rowCount() == 0) return;
  view_->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
  view_->current()->scrollToTop();
}

void FileListPanel::Rebuild() {
  // AddNodeToListView counts each accepted node again, so without this reset the totals would
  // double.
  SelectedFileCount = 0;
  SelectedByteCount = 0;
  model_->Clear();
  for (FileListNode* node = list_.first(); node;) {
    FileListNode* next = node->pNext;  // the adder may remove the node
    AddNodeToListView(node);
    node = next;
  }
  model_->Flush();
  RefreshStatus();
}

void FileListPanel::ShowAdded() {
  model_->Flush();
  RefreshStatus();
}

void FileListPanel::RefreshStatus() {
  files_->setText(FilesStatusText(SelectedFileCount));
  bytes_->setText(BytesStatusText(SelectedByteCount));
  emit listChanged();
}

void FileListPanel::SortByColumn(int column) {
  sort_.HeaderClicked(column);
  ApplySort();
}

void FileListPanel::SetSortDescending(bool descending) {
  sort_.descending = descending;
  // A negative column means none has been picked yet; the direction then applies to the name
  // column.
  if (sort_.column < 0) sort_.column = kColumnName;
  ApplySort();
}

void FileListPanel::ApplySort() { sort_.Apply(model_, view_->details()->header()); }

// Expects ascending row numbers from a flushed model, since rows.back() is taken as the highest
// one.
void FileListPanel::RemoveRows(const std::vector<int>& rows) {
  if (rows.empty()) return;
  std::vector<FileListNode*> nodes;
  nodes.reserve(rows.size());
  for (int r : rows) nodes.push_back(model_->NodeAt(r));
  const int last = rows.back();
  // The rows go first: the model must never point at a freed node.
  model_->RemoveRows(rows);
  for (FileListNode* node : nodes) {
    if (!node) continue;
    --SelectedFileCount;
    // Capped so the unsigned total can't wrap: with 300 left, a node of 500 bytes brings it to 0.
    SelectedByteCount -= std::min<uint64_t>(node->dwSize, SelectedByteCount.load());
    list_.Erase(node);
  }
  const int remaining = model_->rowCount();
  // Selects the row that followed the last removed one. Removing 2, 3 and 5 of ten rows gives 5 -
  // 3 + 1 = 3, where old row 6 now sits. Removing 8 and 9 gives 8, cut to 7, the new last row; an
  // emptied list gives -1.
  const int next = last - static_cast<int>(rows.size()) + 1;
  view_->SelectRow(std::min(next, remaining - 1));
  RefreshStatus();
}

void FileListPanel::RemoveSelected() {
  if (busy_) return;
  model_->Flush();
  RemoveRows(view_->SelectedRows());
}

void FileListPanel::RemoveNotSelected() {
  if (busy_) return;
  model_->Flush();
  const std::vector<int> selected = view_->SelectedRows();
  std::vector<int> rows;
  size_t s = 0;
  // Walks rows and selection side by side, which needs the selection in ascending order. With five
  // rows and 1 and 3 selected, rows becomes 0, 2, 4; with nothing selected it holds every row.
  for (int r = 0; r < model_->rowCount(); ++r) {
    if (s < selected.size() && selected[s] == r) {
      ++s;
      continue;
    }
    rows.push_back(r);
  }
  RemoveRows(rows);
}

void FileListPanel::RemoveAll() {
  if (busy_) return;
  model_->Clear();
  FreeFileList(list_);
  SelectedFileCount = 0;
  SelectedByteCount = 0;
  RefreshStatus();
}

bool FileListPanel::OpenListFile() {
  if (busy_) return false;
  const ListFileDialogTexts texts = ListFileDialogTextsFor(setup_.wizard);
  const std::optional<QString> path = AskFileName({.owner = window(),
                                                   .caption = texts.openTitle,
                                                   .nameFilters = FileDialogFilterList(MessageText(texts.filterTextId)),
                                                   .defaultSuffix = texts.defaultExtension,
                                                   .objectName = QStringLiteral("openListFileDialog")});
  return path && OpenListFile(*path);
}

bool FileListPanel::OpenListFile(const QString& path) {
  if (busy_) return false;
  SetBusy(true);
  // The panel is passed as the view, so the loader can add rows through it. The flush follows on
  // failure too, to show whatever was added before.
  const int ok = GetListFromFile(owner_.get(), this, path.toStdString(), list_, setup_.sorted, setup_.confirmCancel);
  model_->Flush();
  if (ok) listFile_ = path;
  // Cleared before RefreshStatus, so a slot on listChanged already finds busy() false.
  SetBusy(false);
  RefreshStatus();
  return ok != 0;
}

bool FileListPanel::SaveListFileAs() {
  if (busy_ || list_.empty()) return false;
  const ListFileDialogTexts texts = ListFileDialogTextsFor(setup_.wizard);
  const std::optional<QString> path = AskFileName({.owner = window(),
                                                   .save = true,
                                                   .caption = texts.saveTitle,
                                                   .start = listFile_,
                                                   .nameFilters = FileDialogFilterList(MessageText(texts.filterTextId)),
                                                   .defaultSuffix = texts.defaultExtension,
                                                   .objectName = QStringLiteral("saveListFileDialog")});
  return path && SaveListFile(*path);
}

bool FileListPanel::SaveListFile(const QString& path) {
  if (busy_ || list_.empty()) return false;
  SetBusy(true);
  listFile_ = path;
  const int ok = SaveListToFile(owner_.get(), path.toStdString(), list_);
  SetBusy(false);
  return ok != 0;
}

void FileListPanel::AddUrls(const QList<QUrl>& urls) {
  if (busy_ || urls.isEmpty()) return;
  SetBusy(true);
  // A request left from an earlier run would stop this one after its first URL. The reset after
  // the loop keeps a cancel made here from reaching the next run.
  AbortRequested = false;
  // The bar is set to the index i, so four URLs need a range of 0 to 3.
  SetProgressRange(static_cast<uint64_t>(urls.size() - 1));
  for (qsizetype i = 0; i < urls.size(); ++i) {
    if (urls[i].isLocalFile()) {
      const std::string path = QFileInfo(urls[i].toLocalFile()).absoluteFilePath().toStdString();
      if (QFileInfo(urls[i].toLocalFile()).isDir()) {
        FolderWalk walk;
        walk.list = &list_;
        walk.view = this;
        walk.window = owner_.get();
        walk.folder = path;
        walk.sorted = setup_.sorted;
        walk.filter = setup_.dropFilter;
        AddFolderToList(walk);
      } else {
        FilterSet candidate;
        // Without a dropFilter the file's details aren't read here. With one, a file whose details
        // can't be read is left out, just like one that doesn't match.
        const bool passes = !setup_.dropFilter || (GetFilterFromFile(owner_.get(), path, candidate) &&
                                                   MatchFilter(setup_.dropFilter, &candidate));
        if (passes && !FindPathInList(path, list_, setup_.sorted)) {
          if (FileListNode* node = AddPathToList(path, list_, setup_.sorted)) AddNodeToListView(node);
        }
      }
    }
    progress_->setValue(static_cast<int>(i));
    // Handles waiting events, so the window can repaint and an abort can be requested. The flag is
    // tested after each URL; files added before a cancel stay in the list.
    tessaro::PumpMessages(owner_.get());
    if (AbortRequested) break;
  }
  AbortRequested = false;
  ResetProgress();
  FocusFirstRow();
  SetBusy(false);
  RefreshStatus();
}

void FileListPanel::FillDeleteMenu(QMenu* menu) {
  model_->Flush();
  const int rows = model_->rowCount();
  const int selected = static_cast<int>(view_->SelectedRows().size());
  QAction* all = menu->addAction(QStringLiteral("All"), this, [this] { RemoveAll(); });
  all->setObjectName(QStringLiteral("cmd140"));
  all->setEnabled(!busy_ && rows > 0);
  QAction* marked = menu->addAction(QStringLiteral("Marked"), this, [this] { RemoveSelected(); });
  marked->setObjectName(QStringLiteral("cmd145"));
  marked->setEnabled(!busy_ && selected > 0);
  QAction* unmarked = menu->addAction(QStringLiteral("Not Marked"), this, [this] { RemoveNotSelected(); });
  unmarked->setObjectName(QStringLiteral("cmd146"));
  unmarked->setEnabled(!busy_ && selected < rows);
}

void FileListPanel::FillSortMenu(QMenu* menu) {
  sort_.FillSortMenu(menu, [this] { ApplySort(); });
}

void FileListPanel::FillViewMenu(QMenu* menu) { view_->FillViewMenu(menu); }

void FileListPanel::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  FillDeleteMenu(menu.addMenu(QStringLiteral("Delete from List")));
  FillViewMenu(menu.addMenu(QStringLiteral("View")));
  FillSortMenu(menu.addMenu(QStringLiteral("Sort")));
  menu.exec(event->globalPos());
}

bool FileListPanel::eventFilter(QObject* watched, QEvent* event) {
  // The key is swallowed even while busy, when RemoveSelected does nothing.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    RemoveSelected();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FileListPanel::SetBusy(bool busy) {
  // A plain flag, not a counter: an inner SetBusy(false) would end the outer run's protection. The
  // methods that set it therefore test busy_ first.
  busy_ = busy;
  emit busyChanged(busy);
}

}  // namespace tessaro::ui
