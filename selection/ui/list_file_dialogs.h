#pragma once
// The texts of a wizard's list-file dialogs ("Open" and "Save As" of its list view).

#include <QString>

namespace tessaro::ui {

struct ListFileDialogTexts {
  int filterTextId;  // "Encryption Filelist (*.enc)" ...
  QString openTitle;
  QString saveTitle;
  QString defaultExtension;
};

// The texts of wizard `wizard` (ActiveWizard's values); the encryption wizard's for any other value.
ListFileDialogTexts ListFileDialogTextsFor(int wizard);

}  // namespace tessaro::ui
