/*
 * Shows a file list as rows with counts and a progress bar below, adding the rows in batches so
 * that the window keeps responding. Fill runs pending events after each full batch, and that is
 * when a button of the surrounding dialog can set AbortRequested. Such handlers run inside Fill,
 * so filling() tells them that it has not returned yet. Header clicks and the Sort menu both
 * change sort_ and then go through ApplySort.
 */
#include "operations/ui/review_list.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "platform/errors.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "selection/ui/file_count_status.h"
#include "selection/ui/file_list_model.h"
#include "selection/ui/item_view_stack.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

constexpr int kListView = 2061;
constexpr uint64_t kFillEvery = 50;  // rows between two status updates

}  // namespace

ReviewList::ReviewList(QWidget* parent) : QWidget(parent) {
  model_ = new FileListModel(this);
  view_ = Numbered(new ItemViewStack(model_, this), kListView);
  view_->NameViews(QStringLiteral("Selected files"));
  view_->UseFileColumnWidths();
  view_->details()->setTextElideMode(Qt::ElideMiddle);  // the file name stays readable
  // Wide enough for the four columns, as the list of step 1.
  QTreeView* details = view_->details();
  // Header length, both frame edges and a vertical scroll bar. The column widths must be set
  // before this, as the header's length is read here.
  view_->setMinimumWidth(details->header()->length() + 2 * details->frameWidth() +
                         details->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  view_->ConnectListCommands([this](QMenu* menu) { FillListMenu(menu); },
                              [this](int column) {
                                sort_.HeaderClicked(column);
                                ApplySort();
                              });
  const FileCountStatus counts = MakeFileCountStatus(this);
  files_ = counts.files;
  bytes_ = counts.bytes;
  progress_ = counts.progress;
  auto* status = new QHBoxLayout;
  status->addWidget(files_);
  status->addWidget(bytes_);
  status->addWidget(progress_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_, 1);
  layout->addLayout(status);
  setFocusProxy(view_);
}

void ReviewList::Fill(FileList& files, const std::function<bool()>& stop) {
  // Prepending from the last node keeps the list's order.
  std::vector<FileListNode*> nodes;
  // These plain pointers are kept while events run, so no node may be deleted before Fill returns.
  for (FileListNode* node = files.first(); node; node = node->pNext) nodes.push_back(node);
  const uint64_t total = nodes.size();
  filling_ = true;
  // The bar gets the count before each increment: 120 files give the range 0 to 119. An empty list
  // is handled apart because 0 - 1 would wrap around, and the cap is there because the bar takes
  // an int.
  progress_->setRange(0, static_cast<int>(std::min<uint64_t>(total ? total - 1 : 0, INT32_MAX)));
  uint64_t added = 0, bytes = 0;
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    model_->PrependNode(*node);
    bytes += (*node)->dwSize;
    progress_->setValue(static_cast<int>(std::min<uint64_t>(added, INT32_MAX)));
    // With 120 files the status changes after 50 and 100 rows; the last 20 show up in the closing
    // text.
    if (++added % kFillEvery != 0) continue;
    files_->setText(ToQString(FormatText("Adding, %lu of %lu files ", {Arg(added), Arg(total)})));
    bytes_->setText(BytesStatusText(bytes));
    QCoreApplication::processEvents();
    // stop() may ask the user, so it is called only once a request is found. Rows added so far
    // stay, and they are the end of the list: stopping at 50 of 120 leaves files 71 to 120.
    if (AbortRequested && stop()) break;
  }
  model_->Flush();
  progress_->reset();
  filling_ = false;
  files_->setText(ToQString(FormatText("Completed, %lu file(s) ", {Arg(added)})));
  bytes_->setText(BytesStatusText(SelectedByteCount));
}

void ReviewList::FillListMenu(QMenu* menu) {
  view_->FillViewMenu(menu->addMenu(QStringLiteral("View")));
  sort_.FillSortMenu(menu->addMenu(QStringLiteral("Sort")), [this] { ApplySort(); });
}

void ReviewList::ApplySort() { sort_.Apply(model_, view_->details()->header()); }

}  // namespace tessaro::ui
