#pragma once
// One tab page of the main window: its picture buttons with their descriptions, the screen animation
// (control 2007) with its speed trackbar (control 2009) and timers 2008 and 2011, and its right-click
// menu. A page exists only while its tab is selected; its speed index lives on in the main window.

#include <QList>
#include <QWidget>

#include <functional>

#include "shell/page_table.h"
#include "shell/screen_animation.h"

class QPushButton;
class QSlider;
class QTimer;
class QMenu;

namespace tessaro::ui {

struct PageContext {
  ViewMotion* motion = nullptr;
  int* speedIndex = nullptr;                   // the page's speed index, kept for the run
  int commandLineSpeed = -1;                   // the -p value, or -1
  std::function<bool(int command)> available;  // whether a command can run now
};

class TabPage : public QWidget {
  Q_OBJECT
 public:
  TabPage(int tab, const PageContext& context, QWidget* parent);

  int tab() const { return tab_; }
  const QList<QPushButton*>& buttons() const { return buttons_; }
  // The buttons that can take the focus now, top to bottom.
  QList<QPushButton*> enabledButtons() const;
  QSlider* trackbar() const { return trackbar_; }
  AnimationView* animation() const { return animation_; }
  QTimer* animationTimer() const { return timer2008_; }
  QTimer* pollTimer() const { return timer2011_; }

  // The right-click menu as it would open now; the caller owns it.
  QMenu* BuildContextMenu();

  // What timer 2008 does: one animation step, then the timer restarts with the trackbar's speed.
  void OnAnimationTimer();

 signals:
  // A page button or menu entry, or About, Exit and Help from the menu.
  void command(int id);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int tab_;
  PageContext context_;
  QList<QPushButton*> buttons_;
  AnimationView* animation_;
  QSlider* trackbar_;
  QTimer* timer2008_;
  QTimer* timer2011_;
};

}  // namespace tessaro::ui
