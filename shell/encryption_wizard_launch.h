#pragma once
// The main window's "Encryption Wizard" command: the wizard over the program's running settings, its
// log, and the selection and written-files lists that live as long as the program.

#include <string>

#include "selection/file_list.h"

class QWidget;

namespace tessaro::ui {

struct WizardLists {
  FileList selection;     // WizardFileList
  FileList writtenFiles;  // every file the run's encryption jobs wrote
  std::string startFolder;
};

void LaunchEncryptionWizard(QWidget* owner, WizardLists& lists);

}  // namespace tessaro::ui
