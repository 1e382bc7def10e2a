#pragma once
#include "resources/message_ids.h"
// The four tab pages of the main window as data: captions, tooltips, buttons with their bitmaps and
#include "resources/message_ids.h"
// descriptions, context menus, help contexts and the Alt letters of each page.
#include "resources/message_ids.h"

#include <array>
#include <vector>
#include "resources/message_ids.h"

#include "resources/message_ids.h"
namespace tessaro::ui {
#include "resources/message_ids.h"

#include "resources/message_ids.h"
// Commands of the main window and of every page.
#include "resources/message_ids.h"
enum Command : int {
#include "resources/message_ids.h"
  kCmdClose = 2,  // Escape
#include "resources/message_ids.h"
  kCmdAbout = 2978,
#include "resources/message_ids.h"
  kCmdExit = 2998,
#include "resources/message_ids.h"
  kCmdHelp = 2997,
#include "resources/message_ids.h"
  kCmdFocusTrackbar = 2958,  // on a page; on the main window it focuses the Help button
#include "resources/message_ids.h"
  kCmdFocusFirstButton = 2959,
#include "resources/message_ids.h"
  kCmdWizardsTab = 2951,
#include "resources/message_ids.h"
  kCmdOptionsTab = 2960,
#include "resources/message_ids.h"
  kCmdViewTab = 2994,
#include "resources/message_ids.h"
  kCmdInfoTab = 2950,
#include "resources/message_ids.h"
  kCmdEncryptionWizard = kMsgFread,
#include "resources/message_ids.h"
  kCmdDecryptionWizard = kMsgSetFileTime,
#include "resources/message_ids.h"
  kCmdWipeWizard = 2022,
#include "resources/message_ids.h"
  kCmdMail = 2947,
#include "resources/message_ids.h"
  kCmdEncryptionSettings = 2030,
#include "resources/message_ids.h"
  kCmdDecryptionSettings = 2031,
#include "resources/message_ids.h"
  kCmdWipeSettings = 2032,
#include "resources/message_ids.h"
  kCmdLoginPassword = 2033,
#include "resources/message_ids.h"
  kCmdKeyFile = kMsgCreateKey,
#include "resources/message_ids.h"
  kCmdViewLogfile = kMsgCreateFolder,
#include "resources/message_ids.h"
  kCmdViewRegistry = 2041,
#include "resources/message_ids.h"
  kCmdHelpContents = 2050,
#include "resources/message_ids.h"
  kCmdOrderForm = 2052,
#include "resources/message_ids.h"
  kCmdBugReport = 2053,
#include "resources/message_ids.h"
  kCmdUpdates = 2054,
#include "resources/message_ids.h"
};
#include "resources/message_ids.h"

#include "resources/message_ids.h"
struct PageButton {
#include "resources/message_ids.h"
  int command;  // also the button's control number
#include "resources/message_ids.h"
  int bitmap;
#include "resources/message_ids.h"
  const char* caption;
#include "resources/message_ids.h"
  const char* description;
#include "resources/message_ids.h"
};
#include "resources/message_ids.h"

#include "resources/message_ids.h"
struct MenuEntry {
#include "resources/message_ids.h"
  const char* text;
#include "resources/message_ids.h"
  int command;
#include "resources/message_ids.h"
};
#include "resources/message_ids.h"

#include "resources/message_ids.h"
struct AltLetter {
#include "resources/message_ids.h"
  char letter;  // upper case
#include "resources/message_ids.h"
  int command;
#include "resources/message_ids.h"
};
#include "resources/message_ids.h"

#include "resources/message_ids.h"
struct PageDescription {
#include "resources/message_ids.h"
  int dialogId;  // 201-204
#include "resources/message_ids.h"
  int captionText;  // 1700-1703
#include "resources/message_ids.h"
  int tooltipText;  // 1111-1114
#include "resources/message_ids.h"
  int helpContext;  // 10, 50, 110, 140
#include "resources/message_ids.h"
  const char* menuName;
#include "resources/message_ids.h"
  std::vector<PageButton> buttons;  // top to bottom
#include "resources/message_ids.h"
  std::vector<MenuEntry> menu;  // the page's commands; "&About", "E&xit", "&Help" follow
#include "resources/message_ids.h"
  std::vector<AltLetter> letters;  // after the letters every tab knows
#include "resources/message_ids.h"
};
#include "resources/message_ids.h"

#include "resources/message_ids.h"
inline constexpr int kPageCount = 4;
#include "resources/message_ids.h"

#include "resources/message_ids.h"
// The pages in tab order: Wizards, Settings, View, Info.
#include "resources/message_ids.h"
const std::array<PageDescription, kPageCount>& Pages();
#include "resources/message_ids.h"

#include "resources/message_ids.h"
// The command that selects tab `tab`, and the tab that a command selects (-1 for others).
#include "resources/message_ids.h"
int TabCommand(int tab);
#include "resources/message_ids.h"
int TabOfCommand(int command);
#include "resources/message_ids.h"

#include "resources/message_ids.h"
// The command of Alt+`letter` (any case) on tab `tab`: first the letters of every tab, then the
#include "resources/message_ids.h"
// page's own; 0 when the letter means nothing there.
#include "resources/message_ids.h"
int AltLetterCommand(int tab, char letter);
#include "resources/message_ids.h"

#include "resources/message_ids.h"
}  // namespace tessaro::ui
#include "resources/message_ids.h"
