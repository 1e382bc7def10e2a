/*
 * Builds a wizard's first page around a FileListPanel and decides when its buttons may be used.
 * Signals from the panel lead to Refresh, which works out the button states from the panel being
 * busy, a later step being open and the list having rows. Paths of list files opened or saved by
 * button go through KeepListFile into the field and the caller's setting, so the objects behind
 * the spec's pointers must outlive the step.
 */
#include "operations/ui/files_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/errors.h"
#include "selection/ui/add_items_dialog.h"
#include "selection/ui/file_list_panel.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

constexpr int kListFileField = 2532;
constexpr int kOpenButton = 2981;
constexpr int kAddButton = 2982;
constexpr int kSaveButton = 2983;
constexpr int kStartDelay = 50;  // ms after the step shows

}  // namespace

// The base class is initialized before spec_, so spec.step is read while spec is still whole; only
// then is it moved from.
FilesStep::FilesStep(QWidget* owner, FilesStepSpec spec) : WizardStep(owner, spec.step), spec_(std::move(spec)) {
  FileListSetup setup;
  setup.wizard = spec_.wizard;
  setup.sorted = spec_.sorted;
  panel_ = new FileListPanel(*spec_.files, setup, this);
  listFile_ = Numbered(new QLineEdit(this), kListFileField);
  listFile_->setReadOnly(true);
  open_ = NewButton(QStringLiteral("&Open"), this, kOpenButton);
  add_ = NewButton(QStringLiteral("&Add"), this, kAddButton);
  save_ = NewButton(QStringLiteral("&Save As"), this, kSaveButton);

  auto* listRow = new QHBoxLayout;
  listRow->addWidget(NewLabelFor(QStringLiteral("List file:"), listFile_));
  listRow->addWidget(listFile_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel_, 1);
  layout->addLayout(listRow);
  layout->addLayout(StandardButtons({open_, add_, save_}));

  connect(open_, &QPushButton::clicked, this, [this] {
    if (panel_->OpenListFile()) KeepListFile(panel_->currentListFile());
    open_->setFocus();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (panel_->SaveListFileAs()) KeepListFile(panel_->currentListFile());
    save_->setFocus();
  });
  connect(add_, &QPushButton::clicked, this, &FilesStep::AddItems);
  connect(panel_, &FileListPanel::busyChanged, this, &FilesStep::Refresh);
  connect(panel_, &FileListPanel::listChanged, this, &FilesStep::Refresh);

  // The list file of "Load List" is read once the step shows.
  if (spec_.loadList && spec_.listFile && !spec_.listFile->empty()) {
    // The path is captured by value, so a later change of the setting does not alter what is
    // opened. On failure the field stays empty and the setting keeps its path.
    QTimer::singleShot(kStartDelay, this, [this, path = QString::fromStdString(*spec_.listFile)] {
      if (panel_->OpenListFile(path)) listFile_->setText(path);
      Refresh();
      open_->setFocus();
    });
  }
  // Files and folders named on the command line go in like a drop.
  if (!spec_.inputs.empty()) {
    QTimer::singleShot(kStartDelay, this, [this] {
      QList<QUrl> urls;
      for (const std::string& path : spec_.inputs) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
      panel_->AddUrls(urls);
      Refresh();
    });
  }
  panel_->Rebuild();
  Refresh();
}

// An idle, empty list leaves Open and Add usable but not Next and Save As; one row enables all
// four, and a busy panel or an open later step disables all four.
void FilesStep::Refresh() {
  const bool busy = panel_->busy() || stepsOpen_;
  const bool rows = panel_->model()->rowCount() > 0;
  open_->setEnabled(!busy);
  add_->setEnabled(!busy);
  nextButton()->setEnabled(!busy && rows);
  save_->setEnabled(!busy && rows);
}

void FilesStep::KeepListFile(const QString& path) {
  listFile_->setText(path);
  if (spec_.listFile) *spec_.listFile = path.toStdString();
}

void FilesStep::AddItems() {
  if (panel_->busy() || stepsOpen_ || !spec_.addItemsSettings) return;
  AddItemsSettings settings = spec_.addItemsSettings();
  // The dialog's result is not looked at, so the settings go to the keep hook however it was
  // closed.
  RunAddItemsDialog(this, *spec_.files, *panel_, settings);
  if (spec_.keepAddItemsSettings) spec_.keepAddItemsSettings(settings);
  // The rows and counts of the last files added are shown now, not with the next batch.
  panel_->ShowAdded();
  Refresh();
}

int FilesStep::OpenNext() {
  if (!spec_.openNext) return kStepBack;
  stepsOpen_ = true;
  Refresh();
  const int result = spec_.openNext(this);
  stepsOpen_ = false;
  return result;
}

void FilesStep::Returned() {
  // Cleared so that an abort requested in a later step does not carry over to the next loop in
  // this one.
  AbortRequested = false;
  Refresh();
}

void FilesStep::Cancel() {
  // A Cancel during a loop only raises the flag and leaves the step open; closing takes another
  // Cancel once the panel is idle.
  if (panel_->busy()) {
    AbortRequested = true;
    return;
  }
  WizardStep::Cancel();
}

void FilesStep::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("&Open List"), open_);
  AddButtonEntry(menu, QStringLiteral("&Add Files"), add_);
  AddButtonEntry(menu, QStringLiteral("&Save List"), save_);
  menu->addSeparator();
  AddStepEntries(menu);
}

}  // namespace tessaro::ui
