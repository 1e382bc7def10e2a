/*
 * Fills a window with the entries of several archives while a worker thread reads them. Showing
 * the dialog starts a short delay, after which Start creates the worker; its function puts records
 * into feed_, and feedTimer_ makes TakeFeed move them into the model on the window's thread. The
 * worker function itself touches neither the model nor the widgets. OnEnded does the last
 * transfer, turns the button back to "OK" and reports the result through filled. filling() decides
 * whether the button aborts or closes, and whether reject does anything.
 */
#include "archive/ui/archive_contents_dialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "archive/archive_reader.h"
#include "archive/extract_path.h"
#include "archive/ui/listing_feed.h"
#include "platform/errors.h"
#include "platform/job_controls.h"
#include "selection/ui/item_view_stack.h"
#include "widgets/dialog_support.h"
#include "widgets/gui_owner.h"
#include "widgets/worker_run.h"

namespace tessaro::ui {
namespace {

using Model = ArchiveContentsModel;

constexpr int kStartDelay = 100;  // ms after the dialog shows, as the listing begins
constexpr int kPollInterval = 50;
// Rows reach the view at most this often: a view lays out all its rows after each insertion, so a
// long list takes its rows in fewer, larger batches.
constexpr int kFeedInterval = 50;
constexpr int kLargeFeedInterval = 200;
constexpr int kLargeList = 20000;

// Widths in dialog units, each at least wide enough for its usual text.
void SetColumnWidths(QTreeView* view) {
  // One entry per column in the order of Model::Column; a new column needs its width at the same
  // place here.
  const int units[Model::kColumnCount] = {180, 90, 60, 60, 50, 75, 75};
  const QFontMetrics fm(view->font());
  const int pad = 2 * fm.averageCharWidth() + view->style()->pixelMetric(QStyle::PM_HeaderMargin) * 2;
  for (int column = 0; column < Model::kColumnCount; ++column) {
    int width = DialogUnits(view, units[column], 0).width();
    if (column == Model::kModified) width = std::max(width, fm.horizontalAdvance(QStringLiteral("00/00/0000  00:00:00")) + pad);
    width = std::max(width, fm.horizontalAdvance(view->model()->headerData(column, Qt::Horizontal).toString()) + pad);
    view->setColumnWidth(column, width);
  }
}

}  // namespace

ArchiveContentsDialog::ArchiveContentsDialog(QWidget* owner, std::vector<std::string> archives)
    : TessaroDialog(owner),
      archives_(std::move(archives)),
      guiOwner_(std::make_unique<GuiOwner>(this)),
      feed_(std::make_unique<ListingFeed>(guiOwner_.get())),
      run_(std::make_unique<WorkerRun>(kPollInterval)) {
  setObjectName(DialogName(kContentsDialogId));
  setWindowTitle(QStringLiteral("Contents of selected archive files"));

  model_ = new Model(this);
  list_ = Numbered(new ItemViewStack(model_, this), kContentsListControl);
  list_->NameViews(QStringLiteral("Archive contents"));
  SetColumnWidths(list_->details());
  sort_.column = Model::kName;
  list_->ConnectListCommands([this](QMenu* menu) { FillListMenu(menu); },
                             [this](int column) {
                               sort_.HeaderClicked(column);
                               SortBy();
                             });

  files_ = Numbered(new QLabel(this), kFileCountControl);
  bytes_ = Numbered(new QLabel(this), kByteCountControl);
  for (QLabel* status : {files_, bytes_}) {
    status->setTextFormat(Qt::PlainText);
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  bar_ = Numbered(new QProgressBar(this), kContentsProgressControl);
  bar_->setTextVisible(false);
  // An empty bar until the total is known: a range of 0 to 0 would make Qt show a busy indicator
  // instead.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  SetControlName(bar_, QStringLiteral("Progress"));
  button_ = NewButton(QStringLiteral("OK"), this, kOkButton);
  button_->setDefault(true);
  connect(button_, &QPushButton::clicked, this, &ArchiveContentsDialog::ButtonPressed);

  auto* status = new QHBoxLayout;
  status->addWidget(files_, 1);
  status->addWidget(bytes_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(status);
  layout->addWidget(bar_);
  layout->addLayout(ButtonRow({}, {button_}));
  const QSize size = DialogUnits(this, 640, 260);
  resize(std::max(size.width(), sizeHint().width()), size.height());

  feedTimer_.setInterval(kFeedInterval);
  connect(&feedTimer_, &QTimer::timeout, this, &ArchiveContentsDialog::TakeFeed);
  connect(run_.get(), &WorkerRun::ended, this, &ArchiveContentsDialog::OnEnded);
}

ArchiveContentsDialog::~ArchiveContentsDialog() {
  // Destroyed while the work runs, the run stops it while the whole dialog is there to answer its calls.
  run_.reset();
}

// run_ is tested because the destructor's reset() nulls the pointer before it destroys the run, so
// a call arriving during that teardown finds null and gets false.
bool ArchiveContentsDialog::filling() const { return run_ && run_->running(); }

void ArchiveContentsDialog::showEvent(QShowEvent* event) {
  TessaroDialog::showEvent(event);
  // A dialog that is hidden and shown again gets another show event; the flag keeps the archives
  // from being listed twice.
  if (started_) return;
  started_ = true;
  QTimer::singleShot(kStartDelay, this, &ArchiveContentsDialog::Start);
}

void ArchiveContentsDialog::Start() {
  if (!isVisible()) return;  // closed before the listing began
  button_->setText(QStringLiteral("Cancel"));
  // The listing runs on the worker; each record becomes a row together with the index of its archive.
  const bool created = run_->Create([this] {
    ArchiveListing listing;
    size_t archive = 0;
    size_t leftInArchive = 0;
    bool first = true;
    const int listed = ListArcFiles(feed_.get(), archives_, kFolderComplete, &listing, [&](const ArchiveEntryRecord& record) {
      // The total is taken from the listing at the first record, so a listing that yields no
      // record leaves it 0 and the bar as it was.
      if (first) {
        feed_->SetTotal(listing.entries.size());
        first = false;
      }
      while (leftInArchive == 0 && archive < listing.groups.size()) leftInArchive = listing.groups[archive++].inputs.size();
      // Records arrive without their archive, so the group sizes are counted down, skipping empty
      // groups. With groups of 2, 0 and 3 inputs, the first two records get index 0 and the third
      // gets 2. `archive` is already one past the current group, hence the 1 subtracted below.
      if (leftInArchive > 0) --leftInArchive;
      feed_->AddRow({static_cast<int>(archive) - 1, record});
    });
    // Hands over the last batch, which is usually not full and so was not flushed by AddRow.
    feed_->FlushRows();
    return listed;
  });
  if (!created) {
    // No worker means no ended signal, so the end is handled here: the button reads "OK" again and
    // filled(false) is emitted.
    OnEnded(0);
    return;
  }
  // Started before the worker, so that OnEnded finds the timer running and stops it however early
  // the work ends.
  feedTimer_.start();
  run_->Start();
}

void ArchiveContentsDialog::TakeFeed() {
  ListingFeed::Taken taken = feed_->Take();
  for (auto& batch : taken.batches) model_->AppendRows(std::move(batch));
  for (const auto& [control, text] : taken.texts) {
    // Texts are matched to labels by control number; a text for a number that has no label in this
    // dialog is dropped.
    if (auto* label = findChild<QLabel*>(ControlName(control))) label->setText(ToQString(text));
  }
  if (taken.total > 0) {
    // The bar takes int values, so both 64-bit counts are capped at INT32_MAX. The test for a
    // total above 0 also avoids the busy indicator of an empty range.
    bar_->setRange(0, static_cast<int>(std::min<uint64_t>(taken.total, INT32_MAX)));
    bar_->setValue(static_cast<int>(std::min<uint64_t>(taken.added, INT32_MAX)));
  }
  if (model_->rowCount() >= kLargeList) feedTimer_.setInterval(kLargeFeedInterval);
}

void ArchiveContentsDialog::OnEnded(int exitCode) {
  feedTimer_.stop();
  // Rows flushed after the last timer tick are still in the feed; without this call they would be
  // missing from the list.
  TakeFeed();
  // The lister does not consult an abort request; one made with the button ends here.
  AbortRequested = false;
  button_->setText(QStringLiteral("OK"));
  if (model_->rowCount() > 0) {
    list_->SelectRow(0);
    list_->setFocus();
  }
  // Only 1 counts as complete; the 0 that Start passes when no worker could be created reports
  // false.
  emit filled(exitCode == 1);
}

void ArchiveContentsDialog::ButtonPressed() {
  if (filling()) {
    // The dialog stays open after the request; it takes another press, once the work has ended, to
    // close it.
    run_->Abort();
    return;
  }
  accept();
}

void ArchiveContentsDialog::reject() {
  // Escape and the window's close button wait for the list like the button does.
  if (filling()) return;
  TessaroDialog::reject();
}

void ArchiveContentsDialog::SortBy() { sort_.Apply(model_, list_->details()->header()); }

QMenu* ArchiveContentsDialog::BuildListMenu() {
  auto* menu = new QMenu(this);
  FillListMenu(menu);
  return menu;
}

void ArchiveContentsDialog::FillListMenu(QMenu* menu) {
  list_->FillViewMenu(menu->addMenu(QStringLiteral("View")), QStringLiteral("Details    "));
  sort_.FillSortMenu(menu->addMenu(QStringLiteral("Sort")), [this] { SortBy(); }, kContentsSortEntries);
}

void ArchiveContentsDialog::FillContextMenu(QMenu* menu) { AddButtonEntry(menu, button_->text(), button_); }

void ShowArchiveContents(QWidget* owner, const std::vector<std::string>& archives) {
  ArchiveContentsDialog dialog(owner, archives);
  dialog.exec();
}

}  // namespace tessaro::ui
