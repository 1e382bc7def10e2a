/*
 * Shows a moving picture of part of the screen. Each AnimationView::Step grabs the region at the
 * shared ViewMotion position, moves that position on and requests a repaint, and paintEvent then
 * draws the frame around the last picture grabbed. The view only borrows the motion, so the motion
 * must outlive it, and views that share one motion continue the same path.
 */
#include "shell/screen_animation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <array>
#include <climits>

namespace tessaro::ui {

int AnimationInterval(int speedIndex) {
  static constexpr std::array<int, 11> kIntervals = {INT_MAX, 2048, 1024, 512, 256, 128, 64, 32, 16, 1, 1};
  // Replacing a bad index first keeps the lookup inside the table: 11 becomes 5 and gives 128.
  if (speedIndex < kSlowestSpeed || speedIndex > kFastestSpeed) speedIndex = kDefaultSpeed;
  return kIntervals[static_cast<size_t>(speedIndex)];
}

void ViewMotion::Advance(QSize screen, QPoint innerEnd) {
  position += step;
  auto bounce = [](int& pos, int& d, int screenSize, int end) {
    // On a screen 1920 wide with an end of 200, position 1721 is clamped to 1720 and step 1
    // becomes -1. If the area is larger than the screen, both tests fire: the position ends at 0
    // and the step keeps its sign.
    if (pos + end > screenSize) {
      pos = screenSize - end;
      d = -d;
    }
    if (pos <= 0) {
      pos = 0;
      d = -d;
    }
  };
  bounce(position.rx(), step.rx(), screen.width(), innerEnd.x());
  bounce(position.ry(), step.ry(), screen.height(), innerEnd.y());
}

AnimationView::AnimationView(ViewMotion* motion, QWidget* parent) : QWidget(parent), motion_(motion) {
  setObjectName(QStringLiteral("ctl2007"));
  // Qt no longer clears the background with this attribute, so paintEvent must fill the whole
  // widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect AnimationView::InnerArea() const { return rect().adjusted(10, 10, -10, -10); }

void AnimationView::Step() {
  const QRect inner = InnerArea();
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen || inner.isEmpty()) return;
  view_ = screen->grabWindow(0, motion_->position.x(), motion_->position.y(), inner.width(), inner.height());
  // The coordinates are those of the control's client area, as the drawing uses them.
  motion_->Advance(screen->size(), QPoint(inner.right() + 1, inner.bottom() + 1));
  update();
}

void AnimationView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const QRect frame = rect().adjusted(5, 5, -5, -5);
  if (frame.isEmpty()) return;
  // A sunken frame: black outline, a white bevel two pixels wide at the left and top, grey bevels.
  p.fillRect(frame, Qt::gray);
  p.setPen(Qt::white);
  for (int i = 1; i <= 2; ++i) {
    p.drawLine(frame.left() + i, frame.top() + i, frame.right() - i, frame.top() + i);
    p.drawLine(frame.left() + i, frame.top() + i, frame.left() + i, frame.bottom() - i);
  }
  p.setPen(Qt::black);
  p.drawRect(frame.adjusted(0, 0, -1, -1));
  const QRect inner = InnerArea();
  if (view_.isNull()) {
    p.fillRect(inner, Qt::darkGray);
  } else {
    p.drawPixmap(inner.topLeft(), view_);
  }
}

}  // namespace tessaro::ui
