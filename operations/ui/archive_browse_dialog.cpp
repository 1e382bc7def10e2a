#include "operations/ui/archive_browse_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/free_space.h"
#include "resources/message_ids.h"
#include "resources/messages.h"
#include "selection/file_list.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

QLabel* NumberedLabel(int id, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(ControlName(id));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QString KiBText(uint64_t bytes) { return QString::number(bytes >> 10); }

}  // namespace

SpaceLight::Color SpaceColorOf(uint64_t freeBytes, uint64_t selectionBytes) {
  const uint64_t times = freeBytes / (selectionBytes + 1);
  return times == 0 ? SpaceLight::Red : times == 1 ? SpaceLight::Yellow : SpaceLight::Green;
}

ArchiveBrowseDialog::ArchiveBrowseDialog(QWidget* owner, const QString& archiveName, FreeSpaceProbe probe)
    : QFileDialog(owner, QStringLiteral("Select an Tessaro for Windows 98 file ...")),
      probe_(probe ? std::move(probe) : FreeSpaceProbe(FreeSpaceOfFolder)) {
  setObjectName(QStringLiteral("dlg250"));
  // The panel needs the dialog's own widgets; the job asks itself when the archive exists.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::DontConfirmOverwrite, true);
  setAcceptMode(QFileDialog::AcceptSave);
  setNameFilters(FileDialogFilterList(MessageText(kMsgArchiveFilter)));
  const QFileInfo archive(archiveName);
  if (!archiveName.isEmpty() && archive.absoluteDir().exists()) setDirectory(archive.absolutePath());
  selectFile(archive.fileName());

  folder_ = NumberedLabel(2360, this);
  fullPath_ = NumberedLabel(2361, this);
  auto* selection = NumberedLabel(2362, this);
  selection->setText(QStringLiteral("%1 KB").arg(KiBText(SelectedByteCount.load())));
  free_ = NumberedLabel(2169, this);
  light_ = new SpaceLight(this);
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
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    grid->addLayout(panel, grid->rowCount(), 0, 1, grid->columnCount());
  }

  // Every way into another folder (a click, a typed path, the history) moves the dialog's model.
  connect(this, &QFileDialog::directoryEntered, this, &ArchiveBrowseDialog::FolderChanged);
  if (auto* model = findChild<QFileSystemModel*>())
    connect(model, &QFileSystemModel::rootPathChanged, this, &ArchiveBrowseDialog::FolderChanged);
  // The dialog enables its own OK button on these; the panel's rule is applied after it.
  connect(this, &QFileDialog::currentChanged, this, &ArchiveBrowseDialog::ShowChosen, Qt::QueuedConnection);
  fileName_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (fileName_)
    connect(fileName_, &QLineEdit::textChanged, this, &ArchiveBrowseDialog::ShowChosen, Qt::QueuedConnection);
  FolderChanged(directory().absolutePath());
}

void ArchiveBrowseDialog::FolderChanged(const QString& folder) {
  if (measured_ && folder == folder_->text()) return;
  const bool wasFull = measured_ && freeSpace_ == 0;
  measured_ = true;
  folder_->setText(folder);
  freeSpace_ = probe_(folder.toStdString());
  free_->setText(QStringLiteral("%1 KB free").arg(KiBText(freeSpace_)));
  light_->SetColor(SpaceColorOf(freeSpace_, SelectedByteCount.load()));
  // Leaving a full folder: the dialog's own rule for its button applies again.
  if (wasFull && freeSpace_ != 0) {
    if (QPushButton* ok = OkButton()) ok->setEnabled(fileName_ && !fileName_->text().isEmpty());
  }
  ShowChosen();
}

void ArchiveBrowseDialog::ShowChosen() {
  const QStringList chosen = selectedFiles();
  fullPath_->setText(chosen.isEmpty() ? QString() : chosen.first());
  UpdateOk();
}

QPushButton* ArchiveBrowseDialog::OkButton() const {
  auto* buttons = findChild<QDialogButtonBox*>();
  return buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
}

void ArchiveBrowseDialog::UpdateOk() {
  if (freeSpace_ != 0) return;
  if (QPushButton* ok = OkButton()) ok->setEnabled(false);
}

void ArchiveBrowseDialog::accept() {
  if (freeSpace_ == 0) return;
  ShowChosen();
  QFileDialog::accept();
}

QString AskArchiveName(QWidget* owner, const QString& archiveName) {
  ArchiveBrowseDialog dialog(owner, archiveName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace tessaro::ui
