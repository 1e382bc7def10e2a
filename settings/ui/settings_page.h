#pragma once
// One tab of a settings dialog. A page works on its own copy of the values it shows: the frame sends
// it the commands below, and only Save writes the store (and only while the user is logged in).

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;

namespace tessaro::ui {

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  // "&Defaults": the working copy and the controls take the built-in defaults.
  virtual void Defaults() = 0;
  // "&Save": reads the fields and writes every value the page edits to the store in its order; only
  // when every write succeeded does the working copy go into the running settings. False when a write
  // or the page's own check failed (the page has shown the message).
  virtual bool Save() = 0;
  // "Appl&y": reads the fields and copies the working copy into the running settings. False when the
  // page's own check fails: the dialog then stays open.
  virtual bool Apply() = 0;
  // The user leaves the tab: reads the fields and copies the working copy into the running settings.
  virtual void Commit() = 0;
  // After a login from the dialog: refills the working copy and the controls from the running settings.
  virtual void Reload() = 0;
  // The page's own entries of the dialog's right-click menu (the frame adds its own after them).
  virtual void FillContextMenu(QMenu* /*menu*/) {}
};

// One tab of a settings dialog: its text (with the Alt letter), help topic and how its page is made.
// Only one page exists at a time: switching tabs destroys the current page and makes the next.
struct SettingsTab {
  QString text;
  int helpTopic = 0;
  std::function<SettingsPage*(QWidget* parent)> create;
};

}  // namespace tessaro::ui
