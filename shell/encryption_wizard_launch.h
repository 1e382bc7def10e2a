#pragma once
// The main window's "Encryption Wizard" command: the wizard over the program's running settings, its
// log, and the selection and written-files lists that live as long as the program.

#include <string>
#include <vector>

#include "selection/file_list.h"

class QWidget;

namespace tessaro::ui {

struct WizardLists {
  FileList selection;     // WizardFileList
  FileList writtenFiles;  // MailFileList: every file the encryption jobs wrote, offered as mail attachments
  std::string startFolder;
  std::vector<std::string> inputs;      // "-e" names: the next wizard starts with them, once
  std::vector<std::string> wipeInputs;  // "-w" names: the next Wipe wizard starts with them, once
};

void LaunchEncryptionWizard(QWidget* owner, WizardLists& lists);

}  // namespace tessaro::ui
