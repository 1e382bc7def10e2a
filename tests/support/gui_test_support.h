#pragma once
// Helpers for the GUI tests: one offscreen QApplication per test program, answering modal dialogs that
// the code under test opens, and clicking controls by their names.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;

namespace tessaro::test {

// The application of the test program (offscreen unless QT_QPA_PLATFORM says otherwise).
void EnsureApplication();

// Once the active modal window is the one named `objectName`, runs `act` on it (queued from the event
// loop, so that a dialog's exec() can be answered). Fails the test if none appears within 5 s.
void WhenModal(const QString& objectName, std::function<void(QWidget*)> act);

// Runs `act` on the active modal window, whenever one is shown, for as long as the returned object
// lives: for windows that come at times a test cannot know (a running job's questions and its end under
// a loaded machine), without WhenModal's time limit. `act` tells the windows apart by their names.
std::unique_ptr<QObject> WhileModal(std::function<void(QWidget*)> act);

// Clicks the button named `name` inside `window`; fails the test when there is none.
void Click(QWidget* window, const QString& name);

// The child named `name` of `window` as T, or null.
template <class T>
T* Find(QWidget* window, const QString& name) {
  return window->findChild<T*>(name);
}

// Lets the event loop run until `done` holds; false when `ms` pass first.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000);

// Lets queued events run (deferred deletes included).
void Settle();

}  // namespace tessaro::test
