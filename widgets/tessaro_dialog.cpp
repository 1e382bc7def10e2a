/*
 * Handles the window events that the dialogs share. The Help button and F1 read helpTopic_ when
 * triggered, so a topic changed through SetHelpTopic applies at once; the menu is built anew for
 * each right-click.
 */
#include "widgets/tessaro_dialog.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "widgets/about_box.h"
#include "widgets/dialog_support.h"
#include "widgets/help_window.h"

namespace tessaro::ui {

TessaroDialog::TessaroDialog(QWidget* owner, int helpTopic) : QDialog(owner), helpTopic_(helpTopic) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

QMenu* TessaroDialog::BuildContextMenu() {
  auto* menu = new QMenu(this);
  FillContextMenu(menu);
  if (!menu->isEmpty()) menu->addSeparator();
  menu->addAction(QStringLiteral("About"), this, [this] { ShowAboutBox(this); });
  if (helpTopic_ > 0) menu->addAction(QStringLiteral("Help"), this, [this] { ShowHelpTopic(this, helpTopic_); });
  return menu;
}

QPushButton* TessaroDialog::HelpButton() {
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  help->setObjectName(ControlName(2997));
  // Push buttons in a dialog are auto-default otherwise, and Return could then open the help.
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, helpTopic_); });
  return help;
}

void TessaroDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show centres; a dialog hidden and shown again stays where the user moved it.
  if (!placed_) {
    placed_ = true;
    CenterOnOwner(this);
  }
}

void TessaroDialog::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = BuildContextMenu();
  // popup() returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TessaroDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (!minimizesMainWindow_ || event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized))
    return;
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner) return;
  // This causes a nested WindowStateChange, which the test above drops because the minimized flag
  // is gone.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  owner->showMinimized();
}

void TessaroDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && helpTopic_ > 0) {
    ShowHelpTopic(this, helpTopic_);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tessaro::ui
