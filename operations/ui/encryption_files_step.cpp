// Step 1 of the encryption wizard: the selection, with Add Items, list files and drops.

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "operations/ui/encryption_wizard.h"
#include "operations/ui/encryption_wizard_steps.h"
#include "platform/errors.h"
#include "platform/job_state.h"
#include "selection/ui/add_items_dialog.h"
#include "selection/ui/file_list_panel.h"
#include "settings/settings_record.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

constexpr int kListFileField = 2532;
constexpr int kOpenButton = 2981;
constexpr int kAddButton = 2982;
constexpr int kSaveButton = 2983;
constexpr int kStartDelay = 50;  // ms after the step shows

}  // namespace

EncryptionFilesStep::EncryptionFilesStep(QWidget* owner, EncryptionWizardContext& context)
    : WizardStep(owner, {206, 20, QStringLiteral("Encryption Wizard (Step 1 of 4) - File Selection"), true, false}),
      context_(context) {
  EncryptionSettings& settings = context_.settings->encryption;
  FileListSetup setup;
  setup.wizard = kEncryptionWizard;
  setup.sorted = settings.sortListView != 0;
  panel_ = new FileListPanel(*context_.files, setup, this);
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
    if (panel_->OpenListFile()) listFile_->setText(panel_->currentListFile());
    open_->setFocus();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (panel_->SaveListFileAs()) listFile_->setText(panel_->currentListFile());
    save_->setFocus();
  });
  connect(add_, &QPushButton::clicked, this, &EncryptionFilesStep::AddItems);
  connect(panel_, &FileListPanel::busyChanged, this, &EncryptionFilesStep::Refresh);
  connect(panel_, &FileListPanel::listChanged, this, &EncryptionFilesStep::Refresh);

  // The list file of "Load List" is read once the step shows.
  if (settings.loadList && !settings.listFile.empty()) {
    QTimer::singleShot(kStartDelay, this, [this, path = QString::fromStdString(settings.listFile)] {
      if (panel_->OpenListFile(path)) listFile_->setText(path);
      Refresh();
      open_->setFocus();
    });
  }
  // Files and folders named on the command line go in like a drop.
  if (!context_.inputs.empty()) {
    QTimer::singleShot(kStartDelay, this, [this] {
      QList<QUrl> urls;
      for (const std::string& path : context_.inputs) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
      panel_->AddUrls(urls);
      Refresh();
    });
  }
  panel_->Rebuild();
  Refresh();
}

void EncryptionFilesStep::Refresh() {
  const bool busy = panel_->busy() || stepsOpen_;
  const bool rows = panel_->model()->rowCount() > 0;
  open_->setEnabled(!busy);
  add_->setEnabled(!busy);
  nextButton()->setEnabled(!busy && rows);
  save_->setEnabled(!busy && rows);
}

void EncryptionFilesStep::AddItems() {
  if (panel_->busy() || stepsOpen_ || !context_.addItemsSettings) return;
  AddItemsSettings settings = context_.addItemsSettings();
  RunAddItemsDialog(this, *context_.files, *panel_, settings);
  if (context_.keepAddItemsSettings) context_.keepAddItemsSettings(settings);
  // The rows and counts of the last files added are shown now, not with the next batch.
  panel_->ShowAdded();
  Refresh();
}

int EncryptionFilesStep::OpenNext() {
  stepsOpen_ = true;
  Refresh();
  EncryptionOutputStep step(this, context_);
  const int result = step.exec();
  stepsOpen_ = false;
  return result;
}

void EncryptionFilesStep::Returned() {
  AbortRequested = false;
  Refresh();
}

void EncryptionFilesStep::Cancel() {
  if (panel_->busy()) {
    AbortRequested = true;
    return;
  }
  WizardStep::Cancel();
}

void EncryptionFilesStep::FillContextMenu(QMenu* menu) {
  AddButtonEntry(menu, QStringLiteral("&Open List"), open_);
  AddButtonEntry(menu, QStringLiteral("&Add Files"), add_);
  AddButtonEntry(menu, QStringLiteral("&Save List"), save_);
  menu->addSeparator();
  AddStepEntries(menu);
}

}  // namespace tessaro::ui
