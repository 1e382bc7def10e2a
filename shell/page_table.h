#pragma once
// The four tab pages of the main window as data: captions, tooltips, buttons with their bitmaps and
// descriptions, context menus, help contexts and the Alt letters of each page.

#include <array>
#include <vector>

namespace tessaro::ui {

// Commands of the main window and of every page.
enum Command : int {
  kCmdClose = 2,  // Escape
  kCmdAbout = 2978,
  kCmdExit = 2998,
  kCmdHelp = 2997,
  kCmdFocusTrackbar = 2958,  // on a page; on the main window it focuses the Help button
  kCmdFocusFirstButton = 2959,
  kCmdWizardsTab = 2951,
  kCmdOptionsTab = 2960,
  kCmdViewTab = 2994,
  kCmdInfoTab = 2950,
  kCmdEncryptionWizard = 2020,
  kCmdDecryptionWizard = 2021,
  kCmdWipeWizard = 2022,
  kCmdMail = 2947,
  kCmdEncryptionSettings = 2030,
  kCmdDecryptionSettings = 2031,
  kCmdWipeSettings = 2032,
  kCmdLoginPassword = 2033,
  kCmdKeyFile = 2034,
  kCmdViewLogfile = 2040,
  kCmdViewRegistry = 2041,
  kCmdHelpContents = 2050,
  kCmdOrderForm = 2052,
  kCmdBugReport = 2053,
  kCmdUpdates = 2054,
};

struct PageButton {
  int command;  // also the button's control number
  int bitmap;
  const char* caption;
  const char* description;
};

struct MenuEntry {
  const char* text;
  int command;
};

struct AltLetter {
  char letter;  // upper case
  int command;
};

struct PageDescription {
  int dialogId;     // 201-204
  int captionText;  // 1700-1703
  int tooltipText;  // 1111-1114
  int helpContext;  // 10, 50, 110, 140
  const char* menuName;
  std::vector<PageButton> buttons;  // top to bottom
  std::vector<MenuEntry> menu;      // the page's commands; "&About", "E&xit", "&Help" follow
  std::vector<AltLetter> letters;   // after the letters every tab knows
};

inline constexpr int kPageCount = 4;

// The pages in tab order: Wizards, Settings, View, Info.
const std::array<PageDescription, kPageCount>& Pages();

// The command that selects tab `tab`, and the tab that a command selects (-1 for others).
int TabCommand(int tab);
int TabOfCommand(int command);

// The command of Alt+`letter` (any case) on tab `tab`: first the letters of every tab, then the
// page's own; 0 when the letter means nothing there.
int AltLetterCommand(int tab, char letter);

}  // namespace tessaro::ui
