/*
 * Runs the main window: it switches between pages, sends commands to their handlers and steers the
 * keyboard. The constructor builds the frame, and BuildPages must follow before there is a page to
 * use. One page is current at a time; a tab change replaces it, while speeds and motion stay in
 * the window. Buttons, menu entries and Alt letters meet in RunCommand. Key events arrive through
 * a filter on the whole application, which tries Alt letters first, then the keyboard ring, then
 * Escape and F1.
 */
#include "shell/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "resources/message_ids.h"
#include "shell/tab_page.h"
#include "widgets/about_box.h"
#include "widgets/dialog_support.h"
#include "widgets/help_window.h"
#include "widgets/icons.h"

namespace tessaro::ui {
namespace {

// Fixed-width tabs: a quarter of the tab control's client width less one pixel each.
class FixedWidthTabBar : public QTabBar {
 public:
  // Without this the bar may stretch its tabs to fill the width, and tabWidth would not hold.
  explicit FixedWidthTabBar(QWidget* parent) : QTabBar(parent) { setExpanding(false); }
  int tabWidth = 80;

 protected:
  QSize tabSizeHint(int index) const override { return QSize(tabWidth, QTabBar::tabSizeHint(index).height()); }
};

// The subclass is needed because QTabWidget::setTabBar is protected. The bar is replaced here,
// before a tab is added.
class TabControl : public QTabWidget {
 public:
  explicit TabControl(QWidget* parent) : QTabWidget(parent) {
    bar = new FixedWidthTabBar(this);
    setTabBar(bar);
  }
  FixedWidthTabBar* bar;
};

// Alt with Ctrl is left alone; Alt with Shift still counts as an Alt letter.
bool IsAltLetter(const QKeyEvent* key) {
  return (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier) && key->key() >= Qt::Key_A &&
         key->key() <= Qt::Key_Z;
}

bool IsPress(const QKeyEvent* key) {
  return key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Down (also numeric-pad 2) and Up (numeric-pad 8) with NumLock on arrive as digits of the keypad.
bool IsDown(const QKeyEvent* key) {
  return key->key() == Qt::Key_Down || (key->key() == Qt::Key_2 && (key->modifiers() & Qt::KeypadModifier));
}
bool IsUp(const QKeyEvent* key) {
  return key->key() == Qt::Key_Up || (key->key() == Qt::Key_8 && (key->modifiers() & Qt::KeypadModifier));
}

// Client size in dialog units; DialogUnits converts it for the window, and the tab control is
// placed in proportion to it.
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 270;

}  // namespace

MainWindow::MainWindow(CommandHandlers handlers)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      handlers_(std::move(handlers)) {
  // One speed slot per tab, kept here so that it outlasts the page.
  speeds_.fill(kDefaultSpeed);
  setObjectName(DialogName(200));
  setWindowTitle(Text(kMsgProgramTitle));
  setWindowIcon(ProgramIcon());
  const QSize client = DialogUnits(this, kClientWidth, kClientHeight);
  setFixedSize(client);

  auto* tabs = new TabControl(this);
  tabs_ = tabs;
  tabs_->setObjectName(ControlName(2010));
  // Multiplying before dividing keeps the precision of the integers: a client 640 wide gives a
  // left edge of 10 and a width of 620.
  tabs_->setGeometry(client.width() * 5 / kClientWidth, client.height() * 5 / kClientHeight,
                     client.width() * 310 / kClientWidth, client.height() * 230 / kClientHeight);
  // Needs the geometry set above: a contents width of 620 gives tabs of 620 / 4 - 1 = 154 pixels.
  tabs->bar->tabWidth = tabs_->contentsRect().width() / 4 - 1;

  auto addButton = [this](int id, const QString& text, int x) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(ControlName(id));
    const QSize pos = DialogUnits(this, x, 243);
    button->setGeometry(QRect(QPoint(pos.width(), pos.height()), DialogUnits(this, 50, 15)));
    // The control number doubles as the command number, so a click needs no table of its own.
    connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
    return button;
  };
  about_ = addButton(kCmdAbout, QStringLiteral("&About"), 150);
  exit_ = addButton(kCmdExit, QStringLiteral("E&xit"), 207);
  help_ = addButton(kCmdHelp, QStringLiteral("&Help"), 264);

  CenterOnOwner(this);
}

// Call this once, after the constructor: it adds tabs, a connection and the application filter.
void MainWindow::BuildPages(int commandLineSpeed) {
  commandLineSpeed_ = commandLineSpeed;
  for (int tab = 0; tab < kPageCount; ++tab) {
    const PageDescription& page = Pages()[static_cast<size_t>(tab)];
    auto* holder = new QWidget(tabs_);
    holder->setObjectName(QStringLiteral("holder%1").arg(page.dialogId));
    holders_[static_cast<size_t>(tab)] = holder;
    tabs_->addTab(holder, Text(page.captionText));
    tabs_->setTabToolTip(tab, Text(page.tooltipText));
  }
  CreatePage(0);
  // Connected after the tabs are in, because adding the first tab already emits currentChanged and
  // would create a page too early.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    CreatePage(tab);
    tabs_->tabBar()->setFocus();
  });
  qApp->installEventFilter(this);
}

// The application may outlive the window, so the filter is taken off here. If BuildPages never
// ran, this does nothing.
MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

// Without tabs the index is -1; it is raised to 0 so that the result can index the page table.
int MainWindow::currentTab() const { return std::max(tabs_->currentIndex(), 0); }

void MainWindow::CreatePage(int tab) {
  if (tab < 0 || tab >= kPageCount) return;
  // The old page may be the receiver of the event being handled (an Alt letter): it goes at the next
  // turn of the event loop, its timers stopped now.
  if (page_) {
    page_->animationTimer()->stop();
    page_->pollTimer()->stop();
    page_->hide();
    page_->deleteLater();
    page_ = nullptr;
  }
  PageContext context;
  // The page gets pointers into this window, so its motion and speed carry over when a page is
  // replaced.
  context.motion = &motion_;
  context.speedIndex = &speeds_[static_cast<size_t>(tab)];
  context.commandLineSpeed = commandLineSpeed_;
  context.available = [this](int command) { return IsAvailable(command); };
  QWidget* holder = holders_[static_cast<size_t>(tab)];
  page_ = new TabPage(tab, context, holder);
  // Takes the larger width and the larger height, so a holder that has no final size yet cannot
  // make the page too small: 620 by 400 against 600 by 420 gives 620 by 420.
  page_->resize(holder->size().expandedTo(DialogUnits(page_, 300, 210)));
  connect(page_, &TabPage::command, this, &MainWindow::RunCommand);
  // A child created under a visible parent stays hidden until it is shown.
  page_->show();
}

void MainWindow::SelectTab(int tab) {
  // The change of index emits currentChanged, which creates the page and focuses the tab bar.
  if (tab >= 0 && tab < kPageCount && tab != currentTab()) tabs_->setCurrentIndex(tab);
}

// Pages and Alt letters use this to decide what is enabled. It must agree with RunCommand: a
// command accepted here needs a case, a tab or a handler there.
bool MainWindow::IsAvailable(int command) const {
  switch (command) {
    case kCmdClose:
    case kCmdExit:
    case kCmdAbout:
    case kCmdHelp:
    case kCmdFocusTrackbar: return true;
    default: return TabOfCommand(command) >= 0 || handlers_.count(command) > 0;
  }
}

void MainWindow::RunCommand(int command) {
  switch (command) {
    case kCmdClose:
    case kCmdExit: close(); return;
    case kCmdAbout: ShowAboutBox(this); return;
    case kCmdHelp: ShowHelp(); return;
    case kCmdFocusTrackbar: help_->setFocus(); return;
    default: break;
  }
  if (const int tab = TabOfCommand(command); tab >= 0) {
    SelectTab(tab);
    return;
  }
  auto handler = handlers_.find(command);
  if (handler == handlers_.end()) return;
  handler->second(this);
  // The dialog has closed: its button gets the focus back.
  if (page_) {
    // A page button's name comes from its command number. Commands without a button, such as
    // kCmdMail, find nothing and leave the focus alone.
    if (auto* button = page_->findChild<QPushButton*>(ControlName(command))) button->setFocus();
  }
}

void MainWindow::ShowHelp() {
  ShowHelpTopic(this, Pages()[static_cast<size_t>(currentTab())].helpContext);
  help_->setFocus();
}

QMenu* MainWindow::BuildContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("KSV98"));
  auto* group = new QActionGroup(menu);
  // These texts stand in tab order and must stay in step with Pages().
  const char* const tabTexts[kPageCount] = {"Wi&zards", "&Options", "&View", "&Info"};
  for (int tab = 0; tab < kPageCount; ++tab) {
    QAction* entry = menu->addAction(QString::fromUtf8(tabTexts[tab]), this, [this, tab] { SelectTab(tab); });
    entry->setCheckable(true);
    entry->setChecked(tab == currentTab());
    group->addAction(entry);
  }
  menu->addSeparator();
  menu->addAction(QStringLiteral("&About"), this, [this] { RunCommand(kCmdAbout); });
  menu->addAction(QStringLiteral("E&xit"), this, [this] { RunCommand(kCmdExit); });
  menu->addAction(QStringLiteral("&Help"), this, [this] { RunCommand(kCmdHelp); });
  return menu;
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = BuildContextMenu();
  // popup returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// Built anew for each key, so it follows the current page and its enabled buttons.
QList<QWidget*> MainWindow::KeyboardRing() const {
  QList<QWidget*> ring{tabs_->tabBar()};
  if (page_) {
    for (QPushButton* b : page_->enabledButtons()) ring.append(b);
    ring.append(page_->trackbar());
  }
  ring << about_ << exit_ << help_;
  return ring;
}

void MainWindow::FocusRingNeighbour(QWidget* from, int direction) {
  const QList<QWidget*> ring = KeyboardRing();
  const qsizetype at = ring.indexOf(from);
  if (at < 0) return;
  // Adding the size keeps the index from going negative. In a ring of 8, going back from 0 gives
  // (0 - 1 + 8) % 8 = 7, the Help button.
  ring[(at + direction + ring.size()) % ring.size()]->setFocus();
}

// Returns true when the key is used up; false lets the control handle it itself.
bool MainWindow::HandleRingKey(QWidget* control, QKeyEvent* key) {
  if (key->key() == Qt::Key_Escape) {
    RunCommand(kCmdClose);
    return true;
  }
  const bool ctrl = key->modifiers() & Qt::ControlModifier;
  // The tab bar's own keys come first, or Ctrl+Tab would be taken below as a plain Tab and move
  // the focus.
  if (control == tabs_->tabBar()) {
    const int tab = currentTab();
    if (ctrl && (key->key() == Qt::Key_Tab || IsDown(key))) {
      SelectTab((tab + 1) % kPageCount);
      return true;
    }
    if (ctrl && key->key() == Qt::Key_Backtab) {
      // Adding kPageCount - 1 steps back by one with wrapping: from tab 0, (0 + 4 - 1) % 4 = 3.
      SelectTab((tab + kPageCount - 1) % kPageCount);
      return true;
    }
    if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
      SelectTab((tab + (key->key() == Qt::Key_Right ? 1 : kPageCount - 1)) % kPageCount);
      return true;
    }
  }
  if (key->key() == Qt::Key_Tab || IsDown(key)) {
    FocusRingNeighbour(control, +1);
    return true;
  }
  // Qt reports Shift+Tab as Key_Backtab.
  if (key->key() == Qt::Key_Backtab || IsUp(key)) {
    FocusRingNeighbour(control, -1);
    return true;
  }
  // Left and Right move the focus between the frame buttons and wrap along the ring; on the
  // trackbar they are left to the control.
  const bool frameButton = control == about_ || control == exit_ || control == help_;
  if (frameButton && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
    FocusRingNeighbour(control, key->key() == Qt::Key_Right ? +1 : -1);
    return true;
  }
  // The click comes on the key press, even for Space, and a held key does not repeat it here.
  if (auto* button = qobject_cast<QPushButton*>(control); button && IsPress(key) && !key->isAutoRepeat()) {
    button->click();
    return true;
  }
  return false;
}

bool MainWindow::HandleAltLetter(QKeyEvent* key) {
  const int command = AltLetterCommand(currentTab(), static_cast<char>('A' + (key->key() - Qt::Key_A)));
  // A letter without a usable command is still swallowed, so it does not reach the control.
  if (command == 0 || !IsAvailable(command)) return true;
  // The command may change the page or run a dialog, and the widget may be deleted meanwhile;
  // QPointer then becomes null. A control on a replaced page is hidden, so the focus stays on the
  // tab bar.
  QPointer<QWidget> hadFocus = QApplication::focusWidget();
  RunCommand(command);
  if (hadFocus && hadFocus->isVisible()) hadFocus->setFocus();
  return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return QWidget::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only keys of this window's own controls, and only while no dialog is open over it.
  if (!widget || widget->window() != this || QApplication::activeModalWidget()) {
    return QWidget::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  if (IsAltLetter(key)) {
    // Qt sends ShortcutOverride before the key press. Accepting it stops the shortcut search, and
    // the letter then arrives as a KeyPress and runs below.
    if (type == QEvent::ShortcutOverride) {
      event->accept();  // the window acts on the letter itself, not the buttons' mnemonics
      return true;
    }
    return HandleAltLetter(key);
  }
  if (type == QEvent::KeyPress && KeyboardRing().contains(widget) && HandleRingKey(widget, key)) return true;
  // Reached for controls outside the ring; those in the ring have had Escape handled already.
  if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
    RunCommand(kCmdClose);
    return true;
  }
  if (type == QEvent::KeyPress && key->key() == Qt::Key_F1) {
    ShowHelp();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While a wizard or dialog is open the program cannot stop under it.
  if (QApplication::activeModalWidget()) {
    event->ignore();
    return;
  }
  if (!closed_) {
    // Set before the signal, so a close that arrives while the slots run does not emit it again.
    closed_ = true;
    emit closing();
  }
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  // Acts when the window comes back from being minimised. The window is shown before BuildPages
  // runs, so there may be no page yet.
  if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized) && page_) {
    const QList<QPushButton*> buttons = page_->enabledButtons();
    if (buttons.isEmpty()) {
      page_->trackbar()->setFocus();
    } else {
      buttons.first()->setFocus();
    }
  }
}

}  // namespace tessaro::ui
