#pragma once
// The base of the program's modal dialogs: centred over the owner and kept on the screen, a right-click
// menu that repeats the dialog's commands and ends with "About" (and "Help" when the dialog has a help
// topic), and F1 for that topic.

#include <QDialog>

class QMenu;
class QPushButton;

namespace tessaro::ui {

class TessaroDialog : public QDialog {
  Q_OBJECT
 public:
  // helpTopic 0: the dialog has no help and its menu no "Help".
  explicit TessaroDialog(QWidget* owner, int helpTopic = 0);

  int helpTopic() const { return helpTopic_; }

  // The right-click menu as it would open now; the caller owns it. Tests trigger its entries.
  QMenu* BuildContextMenu();

 protected:
  // A "Help" button (2997) that shows the dialog's help topic, as F1 does.
  QPushButton* HelpButton();
  // Dialogs whose help follows what they show (the settings dialogs' current tab).
  void SetHelpTopic(int topic) { helpTopic_ = topic; }
  // Wizard steps and job pages: minimizing the dialog minimizes the main window instead.
  void SetMinimizesMainWindow(bool on) { minimizesMainWindow_ = on; }

  // The dialog's own entries of the right-click menu; "About" and "Help" follow them.
  virtual void FillContextMenu(QMenu* /*menu*/) {}

  void showEvent(QShowEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int helpTopic_;
  bool placed_ = false;
  bool minimizesMainWindow_ = false;
};

}  // namespace tessaro::ui
