#pragma once
// The wait cursor over the whole application while an object of this lives: for work that holds the
// user-interface thread for a moment (hashing a file or a password).

#include <QApplication>

namespace tessaro::ui {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace tessaro::ui
