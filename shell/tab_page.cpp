/*
 * Builds one tab page from its entry in the page table and keeps its screen animation running.
 * Buttons and menu entries do no work themselves: they emit command with their id. The animation
 * runs on two timers: 2008 performs the steps and is restarted after each one at the trackbar's
 * speed, while 2011 looks for a trackbar value that has not been taken over yet. The speed index
 * and the view motion belong to the creator of the page and must outlive it.
 */
#include "shell/tab_page.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "widgets/dialog_support.h"
#include "widgets/icons.h"

namespace tessaro::ui {
namespace {

// Geometry of the page template, in dialog units (the page itself is 300 x 210).
constexpr QRect kAnimationArea(6, 6, 96, 168);
constexpr QRect kTrackbarArea(6, 180, 96, 20);
constexpr int kButtonsLeft = 110;
constexpr int kButtonWidth = 104;
constexpr int kDescriptionLeft = 220;
constexpr int kDescriptionWidth = 76;
constexpr int kButtonsTop = 6;
constexpr int kButtonsBottom = 204;
constexpr int kButtonHeight = 30;

// DialogUnits returns a size, so the corner is converted as if it were one and then turned back
// into a point.
QRect Units(const QWidget* w, QRect r) {
  const QSize topLeft = DialogUnits(w, r.x(), r.y());
  const QSize size = DialogUnits(w, r.width(), r.height());
  return QRect(QPoint(topLeft.width(), topLeft.height()), size);
}

// Keys that move the trackbar: the animation reacts at once, before the trackbar moves.
bool MovesTrackbar(const QKeyEvent* key) {
  switch (key->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    // Digits count only from the numeric keypad, where 7, 1, 4 and 6 share their keys with Home,
    // End, Left and Right.
    case Qt::Key_1:
    case Qt::Key_4:
    case Qt::Key_6:
    case Qt::Key_7: return key->modifiers() & Qt::KeypadModifier;
    default: return false;
  }
}

}  // namespace

// The tab indexes the page table unchecked, and the context's motion and speedIndex are used
// without a null test, so all three must be valid.
TabPage::TabPage(int tab, const PageContext& context, QWidget* parent) : QWidget(parent), tab_(tab), context_(context) {
  const PageDescription& page = Pages()[static_cast<size_t>(tab)];
  setObjectName(QStringLiteral("page%1").arg(page.dialogId));

  animation_ = new AnimationView(context.motion, this);
  animation_->setGeometry(Units(this, kAnimationArea));
  trackbar_ = new QSlider(Qt::Horizontal, this);
  trackbar_->setObjectName(ControlName(2009));
  trackbar_->setRange(kSlowestSpeed, kFastestSpeed);
  trackbar_->setPageStep(1);
  trackbar_->setTickPosition(QSlider::TicksBelow);
  trackbar_->setTickInterval(1);
  trackbar_->setToolTip(QStringLiteral("Speed of the animation"));
  trackbar_->setGeometry(Units(this, kTrackbarArea));
  // The filter sees key presses before the slider does, which lets eventFilter act on the old
  // value.
  trackbar_->installEventFilter(this);

  // The buttons share the height of the column evenly, each centred in its share.
  const int count = static_cast<int>(page.buttons.size());
  // With three buttons each share is 198 / 3 = 66 units and the tops are 24, 90 and 156. The max
  // avoids a division by zero on a page without buttons.
  const int share = (kButtonsBottom - kButtonsTop) / std::max(count, 1);
  for (int i = 0; i < count; ++i) {
    const PageButton& b = page.buttons[static_cast<size_t>(i)];
    const int top = kButtonsTop + i * share + (share - kButtonHeight) / 2;
    auto* button = new QPushButton(QIcon(ButtonBitmap(b.bitmap)), QString::fromUtf8(b.caption), this);
    button->setObjectName(ControlName(b.command));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(QString::fromUtf8(b.description));
    button->setGeometry(Units(this, QRect(kButtonsLeft, top, kButtonWidth, kButtonHeight)));
    // A context without an availability function leaves the button disabled.
    button->setEnabled(context.available && context.available(b.command));
    connect(button, &QPushButton::clicked, this, [this, id = b.command] { emit command(id); });
    auto* description = new QLabel(QString::fromUtf8(b.description), this);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    description->setGeometry(Units(this, QRect(kDescriptionLeft, top - 4, kDescriptionWidth, kButtonHeight + 8)));
    description->setEnabled(button->isEnabled());
    buttons_.append(button);
  }

  // The command-line speed, when given, is every page's speed at its creation.
  if (context.commandLineSpeed != -1) *context.speedIndex = context.commandLineSpeed;
  // The slider limits the value to its range: an index of 20 shows as 10, and the first animation
  // step writes that 10 back to the shared index.
  trackbar_->setValue(*context.speedIndex);
  timer2008_ = new QTimer(this);
  timer2008_->setObjectName(QStringLiteral("timer2008"));
  timer2011_ = new QTimer(this);
  timer2011_->setObjectName(QStringLiteral("timer2011"));
  connect(timer2008_, &QTimer::timeout, this, &TabPage::OnAnimationTimer);
  connect(timer2011_, &QTimer::timeout, this, [this] {
    // At speed 0 timer 2008 waits INT_MAX milliseconds, over 24 days, so it would not notice a
    // moved trackbar. This check takes the new speed over within about half a second.
    if (trackbar_->value() != *context_.speedIndex) OnAnimationTimer();
  });
  // The first step comes after 50 ms at any speed; later intervals come from the speed table.
  timer2008_->start(50);
  timer2011_->start(500);
}

QList<QPushButton*> TabPage::enabledButtons() const {
  QList<QPushButton*> enabled;
  for (QPushButton* b : buttons_) {
    if (b->isEnabled()) enabled.append(b);
  }
  return enabled;
}

// Besides timer 2008, the poll timer and the key filter call this too, so it stops the timer and
// begins a fresh interval, for example 128 ms at trackbar value 5.
void TabPage::OnAnimationTimer() {
  animation_->Step();
  timer2008_->stop();
  *context_.speedIndex = trackbar_->value();
  timer2008_->start(AnimationInterval(*context_.speedIndex));
}

// Availability is asked while the menu is built, so a menu that is kept would show outdated
// states.
QMenu* TabPage::BuildContextMenu() {
  const PageDescription& page = Pages()[static_cast<size_t>(tab_)];
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromLatin1(page.menuName));
  for (const MenuEntry& e : page.menu) {
    QAction* entry = menu->addAction(QString::fromUtf8(e.text), this, [this, id = e.command] { emit command(id); });
    entry->setEnabled(context_.available && context_.available(e.command));
  }
  menu->addSeparator();
  // These three entries are added without asking for availability and so stay enabled on every
  // page.
  menu->addAction(QStringLiteral("&About"), this, [this] { emit command(kCmdAbout); });
  menu->addAction(QStringLiteral("E&xit"), this, [this] { emit command(kCmdExit); });
  menu->addAction(QStringLiteral("&Help"), this, [this] { emit command(kCmdHelp); });
  return menu;
}

void TabPage::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = BuildContextMenu();
  // popup returns at once, so the menu has to delete itself on closing; otherwise each right click
  // would leave one more menu behind until the page ends.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

bool TabPage::eventFilter(QObject* watched, QEvent* event) {
  // The type test must come before the cast to QKeyEvent. The key still goes on to the slider, and
  // the value it sets is picked up by a later timer tick.
  if (watched == trackbar_ && event->type() == QEvent::KeyPress && MovesTrackbar(static_cast<QKeyEvent*>(event))) {
    OnAnimationTimer();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tessaro::ui
