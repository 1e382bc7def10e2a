#pragma once
// The main window (dialog 200): the tab control (2010) with its four pages, the About (2978), Exit
// (2998) and Help (2997) buttons, the "KSV98" context menu, the keyboard ring and the Alt letters.
// It cannot be resized or maximised.

#include <QWidget>

#include <array>
#include <functional>
#include <map>

#include "shell/page_table.h"
#include "shell/screen_animation.h"

class QPushButton;
class QTabWidget;
class QMenu;

namespace tessaro::ui {

class TabPage;

// What the page commands open, by command number; a command without a handler is disabled.
using CommandHandlers = std::map<int, std::function<void(QWidget* owner)>>;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  // The window with its tab control and the About, Exit and Help buttons, without pages yet.
  explicit MainWindow(CommandHandlers handlers);
  ~MainWindow() override;

  // Inserts the four tabs and creates the first page (start-up step 16) and takes over the keys of the
  // window's controls (step 17). `commandLineSpeed` is the -p value, or -1.
  void BuildPages(int commandLineSpeed);

  int currentTab() const;
  TabPage* currentPage() const { return page_; }
  QTabWidget* tabControl() const { return tabs_; }
  QPushButton* aboutButton() const { return about_; }
  QPushButton* exitButton() const { return exit_; }
  QPushButton* helpButton() const { return help_; }
  int speedIndex(int tab) const { return speeds_[static_cast<size_t>(tab)]; }

  // Selects a tab (a no-op when it is selected already).
  void SelectTab(int tab);
  // Runs a command of the window or of the current page.
  void RunCommand(int command);
  bool IsAvailable(int command) const;

  // The "KSV98" menu as it would open now; the caller owns it.
  QMenu* BuildContextMenu();

  // The controls of the keyboard ring in order: tab control, the page's enabled buttons, its
  // trackbar, About, Exit, Help.
  QList<QWidget*> KeyboardRing() const;

 signals:
  // The window is closing: the shut-down sequence runs (once).
  void closing();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreatePage(int tab);
  void FocusRingNeighbour(QWidget* from, int direction);
  bool HandleRingKey(QWidget* control, QKeyEvent* key);
  bool HandleAltLetter(QKeyEvent* key);
  void ShowHelp();

  CommandHandlers handlers_;
  int commandLineSpeed_ = -1;
  std::array<int, kPageCount> speeds_;
  ViewMotion motion_;
  QTabWidget* tabs_;
  std::array<QWidget*, kPageCount> holders_{};
  TabPage* page_ = nullptr;
  QPushButton* about_;
  QPushButton* exit_;
  QPushButton* help_;
  bool closed_ = false;
};

}  // namespace tessaro::ui
