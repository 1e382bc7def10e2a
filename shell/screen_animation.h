#pragma once
// The moving view of the screen that every tab page shows in control 2007: a sunken frame and, inside
// it, the screen region under a view position that wanders across the screen and bounces at its edges.

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace tessaro::ui {

inline constexpr int kSlowestSpeed = 0;
inline constexpr int kFastestSpeed = 10;
inline constexpr int kDefaultSpeed = 5;

// The interval of the animation timer (2008) for a speed index; 0 stops it in practice (the largest
// signed 32-bit interval), an index outside 0..10 counts as 5.
int AnimationInterval(int speedIndex);

// The view position and step, shared by the animations of all pages.
struct ViewMotion {
  QPoint position{0, 0};
  QPoint step{1, 1};

  // Moves one step for an inner area whose right and bottom coordinates are `innerEnd`, on a screen
  // of `screen` size: past the far edge the position is clamped and the step turns back; at 0 or
  // below it is set to 0 and the step turns back.
  void Advance(QSize screen, QPoint innerEnd);
};

class AnimationView : public QWidget {
  Q_OBJECT
 public:
  AnimationView(ViewMotion* motion, QWidget* parent);

  // One animation step: copies the screen region under the view position and moves the position on.
  void Step();
  // The area the screen copy fills: the client rectangle inset by 10 pixels.
  QRect InnerArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ViewMotion* motion_;
  QPixmap view_;
};

}  // namespace tessaro::ui
