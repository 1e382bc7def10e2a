/*
 * Holds the page descriptions and answers which command a tab or an Alt letter stands for. The
 * position in the tables is the tab number, which the main window also uses for its holders and
 * speeds, so the tables must keep the same order. Letter lookup tries the shared letters first and
 * then those of the given page.
 */
#include "shell/page_table.h"

#include <cctype>

#include "resources/message_ids.h"

namespace tessaro::ui {
namespace {

// Letters that act the same on every tab.
constexpr AltLetter kEveryTab[] = {
    {'A', kCmdAbout},   {'H', kCmdHelp}, {'I', kCmdInfoTab},    {'S', kCmdOptionsTab},
    {'V', kCmdViewTab}, {'X', kCmdExit}, {'Z', kCmdWizardsTab},
};

// Indexed by tab number, in the order of Pages(). TabCommand and TabOfCommand read it in opposite
// directions.
constexpr int kTabCommands[kPageCount] = {kCmdWizardsTab, kCmdOptionsTab, kCmdViewTab, kCmdInfoTab};

}  // namespace

// The table is built at the first call and lives until the program ends, so references into it
// stay valid. A new page needs a row here, an entry in kTabCommands and a higher kPageCount. A
// letter needs no button: kCmdMail is reached by M on the first page alone.
const std::array<PageDescription, kPageCount>& Pages() {
  // The order form and the problem report have no dialogs in this program: the Info page leaves them
  // out, and so do its menu and letters.
  static const std::array<PageDescription, kPageCount> pages = {{
      {201,
       kMsgWizardsMenu,
       kMsgWizardsTab,
       10,
       "WIZARDS",
       {{kCmdEncryptionWizard, 4020, "&Encryption Wizard",
         "Encrypt and compress files and folders into an archive or into single files."},
        {kCmdDecryptionWizard, 4021, "&Decryption Wizard",
         "Restore the files of archives, self-extracting archives and KSV32 files."},
        {kCmdWipeWizard, 4022, "&Wipe Wizard", "Overwrite files several times and delete them beyond recovery."}},
       {{"&Encrypt", kCmdEncryptionWizard}, {"&Decrypt", kCmdDecryptionWizard}, {"&Wipe", kCmdWipeWizard}},
       {{'D', kCmdDecryptionWizard}, {'E', kCmdEncryptionWizard}, {'W', kCmdWipeWizard}, {'M', kCmdMail}}},
      {202,
       kMsgSettingsMenu,
       kMsgSettingsTab,
       50,
       "OPTIONS",
       {{kCmdEncryptionSettings, 4030, "&Encryption Settings", "Modify the settings related to the Encryption Wizard"},
        {kCmdDecryptionSettings, 4031, "&Decryption Settings", "Modify the settings related to the Decryption Wizard"},
        {kCmdWipeSettings, 4032, "&Wipe Settings", "Modify the settings related to the Wipe Wizard"},
        {kCmdLoginPassword, 4033, "&Login Password", "Change your login password."},
        {kCmdKeyFile, 4034, "&Key File", "Create or change your key file"}},
       {{"&Encryption", kCmdEncryptionSettings},
        {"&Decryption", kCmdDecryptionSettings},
        {"&Wipe", kCmdWipeSettings},
        {"&Login Password", kCmdLoginPassword},
        {"&Key File", kCmdKeyFile}},
       {{'E', kCmdEncryptionSettings},
        {'D', kCmdDecryptionSettings},
        {'W', kCmdWipeSettings},
        {'L', kCmdLoginPassword},
        {'K', kCmdKeyFile}}},
      {203,
       kMsgViewMenu,
       kMsgViewTab,
       110,
       "VIEW",
       {{kCmdViewLogfile, 4040, "&Logfile", "View the program log, choose its file and limit its size."},
        {kCmdViewRegistry, 4041, "&Registry", "View your stored settings, export them to a file or import them."}},
       {{"&Logfile", kCmdViewLogfile}, {"&Registry", kCmdViewRegistry}},
       {{'L', kCmdViewLogfile}, {'R', kCmdViewRegistry}}},
      {204,
       kMsgInfoMenu,
       kMsgInfoTab,
       140,
       "INFO",
       {{kCmdHelpContents, 4050, "Help Contents", "The contents of the help: every window of the program explained."},
        {kCmdUpdates, 4054, "&Updates from Internet", "Read the latest news and download a newer version."}},
       {{"Help &Contents", kCmdHelpContents}, {"&Updates from Internet", kCmdUpdates}},
       {{'U', kCmdUpdates}}},
  }};
  return pages;
}

// 0 stands for no command, as in AltLetterCommand.
int TabCommand(int tab) { return tab >= 0 && tab < kPageCount ? kTabCommands[tab] : 0; }

// kCmdViewTab gives 2; kCmdAbout selects no tab and gives -1. Callers test for >= 0, since 0 is
// the first tab.
int TabOfCommand(int command) {
  for (int tab = 0; tab < kPageCount; ++tab) {
    if (kTabCommands[tab] == command) return tab;
  }
  return -1;
}

// The letter e gives the Encryption wizard on tab 0, the encryption settings on tab 1 and 0 on tab
// 2. The shared letters win, so a page that listed A, H, I, S, V, X or Z would never see it.
int AltLetterCommand(int tab, char letter) {
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const AltLetter& l : kEveryTab) {
    if (l.letter == upper) return l.command;
  }
  // Checked after the shared letters, which therefore work for any tab number; the page table
  // below needs a valid index.
  if (tab < 0 || tab >= kPageCount) return 0;
  for (const AltLetter& l : Pages()[tab].letters) {
    if (l.letter == upper) return l.command;
  }
  return 0;
}

}  // namespace tessaro::ui
