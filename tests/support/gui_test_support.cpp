/*
 * Drives widgets from tests through the Qt event loop. Modal windows are answered by timers that
 * fire inside the dialog's own nested loop, so WhenModal or WhileModal must be called before the
 * code that opens the dialog. WaitUntil and Settle run the loop when no dialog does.
 */
#include "tests/support/gui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessaro::test {

void EnsureApplication() {
  if (QApplication::instance()) return;
  // The last argument 0 keeps a platform that the environment already sets.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QApplication keeps referring to argc and argv, so they are static and outlive this call.
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends: destroying it between tests would take the widgets' statics with it.
  new QApplication(argc, argv);
}

namespace {

// Polls the active modal window until the expected one shows, answers it once and goes away.
class ModalAnswer : public QObject {
 public:
  ModalAnswer(QString objectName, std::function<void(QWidget*)> act)
      : objectName_(std::move(objectName)), act_(std::move(act)) {
    clock_.start();
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

 private:
  // A modal window of another name is left alone until the 5 s are over, since the expected one
  // may still follow it.
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == objectName_ && modal->isVisible()) {
      // Stopping the timer first keeps a nested event loop inside act_ from answering a second
      // time.
      Finish();
      act_(modal);
    } else if (clock_.elapsed() > 5000) {
      Finish();
      ADD_FAILURE() << "no modal window " << objectName_.toStdString() << " appeared"
                    << (modal
                            ? " (" + modal->objectName().toStdString() + " " + modal->windowTitle().toStdString() + ")"
                            : std::string());
      // Closing the unexpected window lets its exec() return, so the test fails instead of
      // hanging.
      if (modal) modal->close();
    }
  }
  void Finish() {
    timer_.stop();
    deleteLater();
  }

  QString objectName_;
  std::function<void(QWidget*)> act_;
  QTimer timer_;
  QElapsedTimer clock_;
};

}  // namespace

void WhenModal(const QString& objectName, std::function<void(QWidget*)> act) {
  new ModalAnswer(objectName, std::move(act));
}

// The timer is a child of the returned object and stops with it. `act` runs again about every 5 ms
// while a window stays open, so it must bear repeated calls for the same one.
std::unique_ptr<QObject> WhileModal(std::function<void(QWidget*)> act) {
  auto owner = std::make_unique<QObject>();
  auto* timer = new QTimer(owner.get());
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, owner.get(), [act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) act(modal);
  });
  timer->start();
  return owner;
}

void Click(QWidget* window, const QString& name) {
  auto* button = window->findChild<QAbstractButton*>(name);
  ASSERT_NE(button, nullptr) << "no button " << name.toStdString();
  button->click();
}

// `done` is tested before any event runs, so a condition that already holds returns true at once.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    // processEvents() leaves deferred deletes alone, so they are sent explicitly. Three rounds
    // catch events that the handlers of earlier rounds post.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

}  // namespace tessaro::test
