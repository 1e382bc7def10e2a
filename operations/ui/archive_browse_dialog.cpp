/*
 * Joins a save-file browser to a panel about disk space and keeps the two in step through the
 * browser's signals. Entering a folder runs the probe and stores its result in freeSpace_, from
 * which the text, the light and the state of Save all follow. Saving takes a detour: accept() only
 * passes the typed name to the browser, and the dialog closes when the browser signals a chosen
 * file and Take() stores its path.
 */
#include "operations/ui/archive_browse_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/free_space.h"
#include "resources/message_ids.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "selection/ui/save_file_browser.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

// A value of the panel; assistive technology reads it under the caption beside it.
QLabel* NumberedValue(int id, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(ControlName(id));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAccessibleName(caption);
  return label;
}

// Shifting by 10 divides by 1024 and drops the rest: 2047 bytes give 1, and fewer than 1024 give
// 0.
QString KiBText(uint64_t bytes) { return QString::number(bytes >> 10); }

}  // namespace

SpaceLight::Color SpaceColorOf(uint64_t freeBytes, uint64_t selectionBytes) {
  // The added 1 avoids a division by zero for an empty selection and makes the limits strict. For
  // a selection of 100 bytes, 100 bytes free give 100 / 101 = 0 (red), 101 give 1 (yellow) and 202
  // give 2 (green).
  const uint64_t times = freeBytes / (selectionBytes + 1);
  return times == 0 ? SpaceLight::Red : times == 1 ? SpaceLight::Yellow : SpaceLight::Green;
}

ArchiveBrowseDialog::ArchiveBrowseDialog(QWidget* owner, const QString& archiveName, FreeSpaceProbe probe)
    : TessaroDialog(owner), probe_(probe ? std::move(probe) : FreeSpaceProbe(FreeSpaceOfFolder)) {
  setObjectName(QStringLiteral("dlg250"));
  setWindowTitle(QStringLiteral("Select an Tessaro for Windows 98 file ..."));

  browser_ = new SaveFileBrowser(FileDialogFilterList(MessageText(kMsgArchiveFilter)), this);

  folder_ = NumberedValue(2360, QStringLiteral("Folder"), this);
  fullPath_ = NumberedValue(2361, QStringLiteral("Full Path"), this);
  auto* selection = NumberedValue(2362, QStringLiteral("Selection has"), this);
  // This text is set once, while the light reads the selected byte count again at each change of
  // folder.
  selection->setText(QStringLiteral("%1 KB").arg(KiBText(SelectedByteCount.load())));
  free_ = NumberedValue(2169, QStringLiteral("Free Space"), this);
  light_ = new SpaceLight(this);
  light_->setAccessibleName(QStringLiteral("Free space light"));
  auto* panel = new QGridLayout;
  panel->addWidget(new QLabel(QStringLiteral("Folder:"), this), 0, 0);
  panel->addWidget(folder_, 0, 1, 1, 2);
  panel->addWidget(new QLabel(QStringLiteral("Full Path:"), this), 1, 0);
  panel->addWidget(fullPath_, 1, 1, 1, 2);
  panel->addWidget(new QLabel(QStringLiteral("Selection has"), this), 2, 0);
  panel->addWidget(selection, 2, 1, 1, 2);
  panel->addWidget(new QLabel(QStringLiteral("Free Space:"), this), 3, 0);
  panel->addWidget(free_, 3, 1);
  panel->addWidget(light_, 3, 2, Qt::AlignRight);
  panel->setColumnStretch(1, 1);
  panel->setColumnMinimumWidth(0, browser_->labelColumnWidth());

  save_ = new QPushButton(QStringLiteral("&Save"), this);
  save_->setObjectName(ControlName(2999));
  save_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel_->setObjectName(ControlName(2998));
  connect(save_, &QPushButton::clicked, this, &ArchiveBrowseDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_, 1);
  layout->addLayout(panel);
  layout->addLayout(buttons);
  setTabOrder(browser_->types(), save_);
  setTabOrder(save_, cancel_);
  resize(DialogUnits(this, 300, 250));

  // These connections must stand before the first EnterFolder below: FolderChanged has no other
  // caller, and until it has run freeSpace_ is 0, which ShowChosen turns into a disabled Save.
  connect(browser_, &SaveFileBrowser::folderEntered, this, &ArchiveBrowseDialog::FolderChanged);
  connect(browser_, &SaveFileBrowser::fileNameChanged, this, &ArchiveBrowseDialog::ShowChosen);
  connect(browser_, &SaveFileBrowser::fileChosen, this, &ArchiveBrowseDialog::Take);

  const QFileInfo archive(archiveName);
  // A name without a folder resolves against the working folder. A name whose folder no longer
  // exists keeps its file name, but the browser opens in the working folder.
  const bool inFolder = !archiveName.isEmpty() && archive.absoluteDir().exists();
  browser_->SetFileName(archive.fileName());
  browser_->EnterFolder(inFolder ? archive.absolutePath() : QDir::currentPath());
  browser_->nameField()->setFocus();
}

void ArchiveBrowseDialog::FolderChanged(const QString& folder) {
  folder_->setText(folder);
  // Measured before ShowChosen runs, because that decides from freeSpace_ whether Save is enabled.
  freeSpace_ = probe_(folder.toStdString());
  free_->setText(QStringLiteral("%1 KB free").arg(KiBText(freeSpace_)));
  light_->SetColor(SpaceColorOf(freeSpace_, SelectedByteCount.load()));
  ShowChosen();
}

void ArchiveBrowseDialog::ShowChosen() {
  fullPath_->setText(browser_->typedPath());
  // Only a free space of exactly 0 blocks Save. A red light is a warning: with a single byte free
  // the user can still save.
  save_->setEnabled(freeSpace_ != 0 && !fullPath_->text().isEmpty());
}

void ArchiveBrowseDialog::accept() {
  // A typed folder is entered even in a full folder; a file is taken only where there is room.
  browser_->Choose();
}

void ArchiveBrowseDialog::Take(const QString& path) {
  // The signal comes from the browser and not from the button, so the button's state is tested
  // here as well.
  if (!save_->isEnabled()) return;
  chosen_ = path;
  // The base class is named on purpose: a plain accept() would send the request back to the
  // browser, and the dialog would not close.
  QDialog::accept();
}

void ArchiveBrowseDialog::FillContextMenu(QMenu* menu) {
  QAction* save = menu->addAction(QStringLiteral("&Save"), this, &ArchiveBrowseDialog::accept);
  save->setObjectName(QStringLiteral("cmd2999"));
  save->setEnabled(save_->isEnabled());
  QAction* cancel = menu->addAction(QStringLiteral("&Cancel"), this, &QDialog::reject);
  cancel->setObjectName(QStringLiteral("cmd2998"));
}

QString AskArchiveName(QWidget* owner, const QString& archiveName) {
  ArchiveBrowseDialog dialog(owner, archiveName);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.chosenPath();
}

}  // namespace tessaro::ui
