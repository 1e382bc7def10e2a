/*
 * Lets the user pick a folder from a tree and hands its path back to the caller. The run functions
 * at the end build a modal dialog, and the tree's selection signal drives it: FolderSelected
 * copies a valid folder into the read-only line, decides whether OK is enabled and, when browsing
 * for a folder, updates the free-space text and the light. The accepted result is read from that
 * line, not from the tree. The constructor therefore creates the line, the buttons and the light
 * before it makes the first selection.
 */
#include "selection/ui/folder_browser_dialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/free_space.h"
#include "platform/job_state.h"
#include "selection/file_list.h"
#include "selection/ui/folder_tree.h"
#include "widgets/dialog_support.h"

namespace tessaro::ui {
namespace {

// Counted in QString characters, so the UTF-8 string given to the caller can hold more bytes than
// this.
constexpr int kMaxPathLength = 259;

// Any number other than the decryption and wipe wizards gets the encryption caption, including the
// case where no wizard is named.
QString AddFolderCaption(int wizard) {
  switch (wizard) {
    case kDecryptionWizard: return QStringLiteral("Browse for your default Decryption add folder");
    case kWipeWizard: return QStringLiteral("Browse for your default Wipe add folder");
    default: return QStringLiteral("Browse for your default Encryption add folder");
  }
}

bool IsWizard(int wizard) {
  return wizard == kEncryptionWizard || wizard == kDecryptionWizard || wizard == kWipeWizard;
}

}  // namespace

SpaceLight::SpaceLight(QWidget* parent) : QWidget(parent) { setObjectName(ControlName(2007)); }

void SpaceLight::SetColor(Color color) {
  color_ = color;
  update();
}

// A square as high as a text line, so the light grows with the font.
QSize SpaceLight::sizeHint() const {
  const int side = fontMetrics().height();
  return {side, side};
}

void SpaceLight::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  // Indexed by the Color enum, so the order has to stay red, yellow, green.
  static const QColor kColors[] = {QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0)};
  painter.setBrush(kColors[color_]);
  // Two pixels less than the shorter side leave room for the outline. A 20 by 16 widget gives side
  // 14, drawn at (3, 1).
  const int side = std::min(width(), height()) - 2;
  painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

FolderBrowserDialog::FolderBrowserDialog(QWidget* owner, FolderBrowserKind kind, const QString& path, int wizard,
                                         const QString& caption)
    : TessaroDialog(owner), kind_(kind) {
  setObjectName(DialogName(static_cast<int>(kind)));
  const bool browse = kind == FolderBrowserKind::BrowseForFolder;
  setWindowTitle(browse ? caption : AddFolderCaption(wizard));

  line_ = new QLineEdit(path, this);
  line_->setObjectName(ControlName(2360));
  line_->setReadOnly(true);
  line_->setFocusPolicy(Qt::NoFocus);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel_->setObjectName(ControlName(2998));
  cancel_->setAutoDefault(false);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(ControlName(2999));
  ok_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  // tree_ stays null on this path, which the end of the constructor uses to disable OK.
  if (!browse && !IsWizard(wizard)) {
    // Outside a wizard there is no folder to pick for: an empty tree.
    auto* empty = new QWidget(this);
    empty->setObjectName(ControlName(2060));
    empty->setMinimumSize(DialogUnits(this, 160, 120));
    layout->addWidget(empty, 1);
  } else {
    tree_ = new FolderTree(this);
    tree_->setObjectName(ControlName(2060));
    tree_->setMinimumSize(DialogUnits(this, 160, 120));
    tree_->installEventFilter(this);
    layout->addWidget(tree_, 1);
  }
  layout->addWidget(line_);
  if (browse) {
    light_ = new SpaceLight(this);
    free_ = new QLabel(this);
    free_->setObjectName(ControlName(2169));
    free_->setAlignment(Qt::AlignCenter);
    buttons->addWidget(light_);
    buttons->addWidget(free_, 1);
  } else {
    buttons->addStretch(1);
  }
  buttons->addWidget(cancel_);
  buttons->addWidget(ok_);
  layout->addLayout(buttons);

  // Selecting a folder calls FolderSelected, which uses the line, OK, the free-space label and the
  // light, so this must follow their creation.
  if (tree_) {
    resize(DialogUnits(this, 200, 190));
    connect(tree_, &FolderTree::folderSelected, this, [this](const QString& f) { FolderSelected(f); });
    const QString start = path;
    tree_->SelectPath(start);
    // Brings the line and OK into step with the node really selected, which is a parent folder
    // when the starting path is not in the tree.
    FolderSelected(tree_->selectedPath());
  } else {
    ok_->setEnabled(false);
  }
  ok_->setFocus();
}

// Runs for each newly selected node. When the node is no longer a folder, for example because it
// was deleted, the line keeps the last valid one and OK is disabled, so a stale path cannot be
// accepted.
void FolderBrowserDialog::FolderSelected(const QString& folder) {
  const bool isFolder = !folder.isEmpty() && QFileInfo(folder).isDir();
  // The add-folder picker has no light or free-space label, so it must return before the code
  // below touches those null pointers.
  if (kind_ == FolderBrowserKind::AddFolder) {
    if (isFolder) line_->setText(folder);
    ok_->setEnabled(isFolder);
    return;
  }
  if (isFolder) line_->setText(folder);
  freeSpace_ = isFolder ? FreeSpaceOfFolder(folder.toStdString()) : 0;
  // Zero stands both for a node that is no folder and for a result of no free space; either way OK
  // is off. A red light alone does not disable OK.
  ok_->setEnabled(freeSpace_ != 0);
  // Whole kilobytes, rounded down: 1023 free bytes show as 0 KB while OK stays enabled.
  free_->setText(QStringLiteral("%1 KB free").arg(freeSpace_ / 1024));
  // Strictly more than the selection plus one byte: for 1000 selected bytes, 1001 free is red and
  // 1002 is green.
  light_->SetEnough(freeSpace_ > SelectedByteCount.load() + 1);
}

QString FolderBrowserDialog::path() const { return line_->text().left(kMaxPathLength); }

void FolderBrowserDialog::FillContextMenu(QMenu* menu) {
  QAction* cancel = menu->addAction(QStringLiteral("&Cancel"), this, &QDialog::reject);
  cancel->setObjectName(QStringLiteral("cmd2998"));
  QAction* ok = menu->addAction(QStringLiteral("OK"), this, &QDialog::accept);
  ok->setObjectName(QStringLiteral("cmd2999"));
  // Copies the button's state, so the menu cannot accept a folder that the button refuses.
  ok->setEnabled(ok_->isEnabled());
}

bool FolderBrowserDialog::eventFilter(QObject* watched, QEvent* event) {
  // Escape in the tree accepts the shown folder like OK.
  if (watched == tree_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // The key is consumed even when OK is disabled; passed on, it would reach QDialog, which
    // treats Escape as Cancel.
    if (ok_->isEnabled()) accept();
    return true;
  }
  return TessaroDialog::eventFilter(watched, event);
}

namespace {

// Writes `path` only after acceptance, so a cancelled dialog leaves the caller's string as it was.
int RunBrowser(FolderBrowserDialog& dialog, std::string& path) {
  if (dialog.exec() != QDialog::Accepted) return 0;
  path = dialog.path().toStdString();
  return 1;
}

}  // namespace

int RunAddFolderPicker(QWidget* owner, int wizard, std::string& path) {
  FolderBrowserDialog dialog(owner, FolderBrowserKind::AddFolder, QString::fromStdString(path), wizard);
  return RunBrowser(dialog, path);
}

int RunBrowseForFolder(QWidget* owner, const QString& caption, std::string& path) {
  // The wizard number has no effect for this kind; the title comes from `caption`.
  FolderBrowserDialog dialog(owner, FolderBrowserKind::BrowseForFolder, QString::fromStdString(path), kNoWizard,
                             caption);
  return RunBrowser(dialog, path);
}

}  // namespace tessaro::ui
