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

QPushButton* NumberedButton(const QString& text, int id, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(ControlName(id));
  return button;
}

}  // namespace

EncryptionFilesStep::EncryptionFilesStep(QWidget* owner, EncryptionWizardContext& context)
    : TessaroDialog(owner, 20), context_(context) {
  setWindowTitle(QStringLiteral("Encryption Wizard (Step 1 of 4) - File Selection"));
  setObjectName(QStringLiteral("dlg206"));
  EncryptionSettings& settings = context_.settings->encryption;
  FileListSetup setup;
  setup.wizard = kEncryptionWizard;
  setup.sorted = settings.sortListView != 0;
  panel_ = new FileListPanel(*context_.files, setup, this);
  listFile_ = new QLineEdit(this);
  listFile_->setObjectName(ControlName(2532));
  listFile_->setReadOnly(true);
  open_ = NumberedButton(QStringLiteral("&Open"), 2981, this);
  add_ = NumberedButton(QStringLiteral("&Add"), 2982, this);
  save_ = NumberedButton(QStringLiteral("&Save As"), 2983, this);
  next_ = NumberedButton(QStringLiteral("&Next >>"), 2993, this);
  auto* cancel = NumberedButton(QStringLiteral("&Cancel"), 2998, this);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {open_, add_, save_}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {next_, cancel, HelpButton()}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel_, 1);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(new QLabel(QStringLiteral("List file:"), this));
  listRow->addWidget(listFile_, 1);
  layout->addLayout(listRow);
  layout->addLayout(buttons);

  connect(open_, &QPushButton::clicked, this, [this] {
    if (panel_->OpenListFile()) listFile_->setText(panel_->currentListFile());
    open_->setFocus();
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    if (panel_->SaveListFileAs()) listFile_->setText(panel_->currentListFile());
    save_->setFocus();
  });
  connect(add_, &QPushButton::clicked, this, &EncryptionFilesStep::AddItems);
  connect(next_, &QPushButton::clicked, this, &EncryptionFilesStep::Next);
  connect(cancel, &QPushButton::clicked, this, &EncryptionFilesStep::reject);
  connect(panel_, &FileListPanel::busyChanged, this, &EncryptionFilesStep::Refresh);
  connect(panel_, &FileListPanel::listChanged, this, &EncryptionFilesStep::Refresh);

  // The list file of "Load List" is read once the step shows.
  if (settings.loadList && !settings.listFile.empty()) {
    QTimer::singleShot(50, this, [this, path = QString::fromStdString(settings.listFile)] {
      if (panel_->OpenListFile(path)) listFile_->setText(path);
      Refresh();
      open_->setFocus();
    });
  }
  // Files and folders named on the command line go in like a drop.
  if (!context_.inputs.empty()) {
    QTimer::singleShot(50, this, [this] {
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
  next_->setEnabled(!busy && rows);
  save_->setEnabled(!busy && rows);
}

void EncryptionFilesStep::AddItems() {
  if (panel_->busy() || stepsOpen_ || !context_.addItemsSettings) return;
  AddItemsSettings settings = context_.addItemsSettings();
  RunAddItemsDialog(this, *context_.files, *panel_, settings);
  if (context_.keepAddItemsSettings) context_.keepAddItemsSettings(settings);
  Refresh();
}

void EncryptionFilesStep::Next() {
  if (panel_->busy() || stepsOpen_ || panel_->model()->rowCount() == 0) return;
  stepsOpen_ = true;
  Refresh();
  EncryptionOutputStep step(this, context_);
  const int result = step.exec();
  stepsOpen_ = false;
  if (result == 0) {
    done(0);
    return;
  }
  AbortRequested = false;
  Refresh();
}

void EncryptionFilesStep::reject() {
  if (panel_->busy()) {
    AbortRequested = true;
    return;
  }
  TessaroDialog::reject();
}

void EncryptionFilesStep::FillContextMenu(QMenu* menu) {
  const bool busy = panel_->busy() || stepsOpen_;
  const bool rows = panel_->model()->rowCount() > 0;
  menu->addAction(QStringLiteral("&Open List"), open_, &QPushButton::click)->setEnabled(!busy);
  menu->addAction(QStringLiteral("&Add Files"), add_, &QPushButton::click)->setEnabled(!busy);
  menu->addAction(QStringLiteral("&Save List"), save_, &QPushButton::click)->setEnabled(!busy && rows);
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Next"), next_, &QPushButton::click)->setEnabled(!busy && rows);
  menu->addAction(QStringLiteral("&Cancel"), this, &EncryptionFilesStep::reject);
  menu->addSeparator();
}

}  // namespace tessaro::ui
