/*
 * Lets the user gather the files for a wizard, from a list file, from dialogs or from inputs given
 * at the start. The panel does the work on the list and signals its changes, and each signal leads
 * to Refresh, which sets the buttons by whether work is running and rows exist. A derived step
 * calls BuildLayout to finish the dialog and wraps the opening of later steps in RunLaterSteps.
 * Stopping a running operation goes through the shared AbortRequested flag, which Returned resets.
 */
#include "operations/ui/file_selection_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/errors.h"
#include "platform/job_state.h"
#include "selection/ui/add_items_dialog.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

constexpr int kListFileField = 2532;
constexpr int kOpenButton = 2981;
constexpr int kAddButton = 2982;
constexpr int kSaveButton = 2983;
constexpr int kStartDelay = 50;  // ms after the step shows

}  // namespace

// The base class is initialised before setup_, so setup.step is read before setup is moved from.
// After that only setup_ may be used.
FileSelectionStep::FileSelectionStep(QWidget* owner, FileSelectionSetup setup)
    : WizardStep(owner, setup.step), setup_(std::move(setup)) {
  panel_ = new FileListPanel(*setup_.files, setup_.list, this);
  listFile_ = Numbered(new QLineEdit(this), kListFileField);
  listFile_->setReadOnly(true);
  open_ = NewButton(QStringLiteral("&Open"), this, kOpenButton);
  add_ = NewButton(QStringLiteral("&Add"), this, kAddButton);
  save_ = NewButton(QStringLiteral("&Save As"), this, kSaveButton);

  connect(open_, &QPushButton::clicked, this, [this] {
    if (panel_->OpenListFile()) KeepListFile(panel_->currentListFile());
    open_->setFocus();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (panel_->SaveListFileAs()) KeepListFile(panel_->currentListFile());
    save_->setFocus();
  });
  connect(add_, &QPushButton::clicked, this, &FileSelectionStep::AddItems);
  connect(panel_, &FileListPanel::busyChanged, this, [this] { Refresh(); });
  connect(panel_, &FileListPanel::listChanged, this, [this] { Refresh(); });

  if (!setup_.loadListFile.empty()) {
    QTimer::singleShot(kStartDelay, this, [this, path = QString::fromStdString(setup_.loadListFile)] {
      // Shows the path only if the list could be opened, and unlike KeepListFile does not write it
      // to the setting.
      if (panel_->OpenListFile(path)) listFile_->setText(path);
      Refresh();
      open_->setFocus();
      StartListShown();
    });
  }
  if (!setup_.inputs.empty()) {
    QTimer::singleShot(kStartDelay, this, [this] {
      QList<QUrl> urls;
      for (const std::string& path : setup_.inputs) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
      panel_->AddUrls(urls);
      Refresh();
      StartListShown();
    });
  }
  panel_->Rebuild();
}

void FileSelectionStep::BuildLayout(std::initializer_list<QAbstractButton*> extra) {
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(NewLabelFor(QStringLiteral("List file:"), listFile_));
  listRow->addWidget(listFile_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel_, 1);
  layout->addLayout(listRow);
  QHBoxLayout* buttons = StandardButtons({open_, add_, save_});
  // Extra buttons go right after "Save As" in the order given, the index moving on by one with
  // each.
  int at = buttons->indexOf(save_) + 1;
  for (QAbstractButton* button : extra) buttons->insertWidget(at++, button);
  layout->addLayout(buttons);
  Refresh();
}

void FileSelectionStep::KeepListFile(const QString& path) {
  listFile_->setText(path);
  if (setup_.listFileSetting) *setup_.listFileSetting = path.toStdString();
}

// Open later steps count as busy too, so the list cannot be changed from here while they work on
// it.
bool FileSelectionStep::busy() const { return panel_->busy() || stepsOpen_; }

bool FileSelectionStep::NextAllowed() const { return panel_->model()->rowCount() > 0; }

void FileSelectionStep::Refresh() {
  const bool rows = panel_->model()->rowCount() > 0;
  open_->setEnabled(!busy());
  add_->setEnabled(!busy());
  nextButton()->setEnabled(!busy() && NextAllowed());
  save_->setEnabled(!busy() && rows);
}

void FileSelectionStep::AddItems() {
  if (busy() || !setup_.addItemsSettings) return;
  // The dialog works on a local copy, which is handed back afterwards if a keeper is set.
  AddItemsSettings settings = setup_.addItemsSettings();
  RunAddItemsDialog(this, *setup_.files, *panel_, settings);
  if (setup_.keepAddItemsSettings) setup_.keepAddItemsSettings(settings);
  // The rows and counts of the last files added are shown now, not with the next batch.
  panel_->ShowAdded();
  Refresh();
}

// The flag is lowered before returning, but the buttons stay disabled until the next Refresh,
// which Returned performs.
int FileSelectionStep::RunLaterSteps(const std::function<int()>& open) {
  stepsOpen_ = true;
  Refresh();
  const int result = open();
  stepsOpen_ = false;
  return result;
}

void FileSelectionStep::Returned() {
  AbortRequested = false;
  Refresh();
}

// While the panel is working, the first Cancel only asks it to stop and leaves the dialog open;
// once it is idle, Cancel reaches the base class.
void FileSelectionStep::Cancel() {
  if (panel_->busy()) {
    AbortRequested = true;
    return;
  }
  WizardStep::Cancel();
}

void FileSelectionStep::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("&Open List"), open_);
  AddButtonEntry(menu, QStringLiteral("&Add Files"), add_);
  AddButtonEntry(menu, QStringLiteral("&Save List"), save_);
  menu->addSeparator();
  AddStepEntries(menu);
}

}  // namespace tessaro::ui
